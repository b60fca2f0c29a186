ed = CED385()
ed.EDNo = '9140'
ed.EDDate = '2015-06-17'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525593000'
ed.OperationTime = '10:15:30'

initialED = CEDRefID()
initialED.EDNo = '601'
initialED.EDDate = '2015-06-17'
initialED.EDAuthor = '4525593000'
ed.InitialED = initialED

edRefID = CEDRefID()
edRefID.EDNo = '598'
edRefID.EDDate = '2015-06-17'
edRefID.EDAuthor = '4525593000'
ed.EDRefID = edRefID

ed.save(target)
