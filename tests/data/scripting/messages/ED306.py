ed = CED306()
ed.EDNo = '7720'
ed.EDDate = '2015-03-16'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525593000'
ed.BIC = '044525593'
ed.Sum = '150000000'
ed.LiquidityTransKind = '2'

initialED = CEDRefID()
initialED.EDNo = '301'
initialED.EDDate = '2015-03-16'
initialED.EDAuthor = '4525593000'
ed.InitialED = initialED

ed.save(target)
