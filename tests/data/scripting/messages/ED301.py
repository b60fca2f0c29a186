ed = CED301()
ed.EDNo = '301'
ed.EDDate = '2015-03-16'
ed.EDAuthor = '4525593000'
ed.EDReceiver = '4525000000'
ed.BIC = '044525593'
ed.Sum = '150000000'
ed.LiquidityTransKind = '4'

edRefID = CEDRefID()
edRefID.EDNo = '118'
edRefID.EDDate = '2015-03-16'
edRefID.EDAuthor = '4525593000'
ed.EDRefID = edRefID

ed.save(target)
