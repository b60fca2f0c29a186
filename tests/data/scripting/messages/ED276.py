ed = CED276()
ed.EDNo = '276004'
ed.EDDate = '2013-02-06'
ed.EDAuthor = '4583001999'
ed.EDReceiver = '4525545000'
ed.InfoCode = '7'

initialED = CEDRefID()
initialED.EDNo = '275001'
initialED.EDDate = '2013-02-06'
initialED.EDAuthor = '4525545000'
ed.InitialED = initialED

edRefID = CEDRefID()
edRefID.EDNo = '1141'
edRefID.EDDate = '2013-02-05'
edRefID.EDAuthor = '4525545000'
ed.EDRefID = edRefID

ed.save(target)
