ed = CED382()
ed.EDNo = '601'
ed.EDDate = '2015-06-17'
ed.EDAuthor = '4525593000'
ed.EDReceiver = '4525000000'
ed.PaymentPriority = '1'

edRefID = CEDRefID()
edRefID.EDNo = '598'
edRefID.EDDate = '2015-06-17'
edRefID.EDAuthor = '4525593000'
ed.EDRefID = edRefID

ed.save(target)
