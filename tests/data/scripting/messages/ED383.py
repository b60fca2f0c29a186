ed = CED383()
ed.EDNo = '602'
ed.EDDate = '2015-06-17'
ed.EDAuthor = '4525593000'
ed.EDReceiver = '4525000000'

edRefID = CEDRefID()
edRefID.EDNo = '599'
edRefID.EDDate = '2015-06-17'
edRefID.EDAuthor = '4525593000'
ed.EDRefID = edRefID

ed.save(target)
