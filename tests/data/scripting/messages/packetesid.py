packet = CPacketESID()
packet.EDNo = '12'
packet.EDDate = '2013-06-20'
packet.EDAuthor = '4525000000'
packet.EDReceiver = '4583001999'
packet.EDCreationTime = '10:15:00'
packet.SessionID = '3'

initialPacketED = CEDRefID()
initialPacketED.EDNo = '7'
initialPacketED.EDDate = '2013-06-19'
initialPacketED.EDAuthor = '4583001999'
packet.InitialPacketED = initialPacketED

packet.save(target)
