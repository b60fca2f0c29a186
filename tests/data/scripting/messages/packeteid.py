packet = CPacketEID()
packet.EDNo = '13'
packet.EDDate = '2013-06-20'
packet.EDAuthor = '4525000000'
packet.EDCreationTime = '10:16:00'

packet.save(target)
