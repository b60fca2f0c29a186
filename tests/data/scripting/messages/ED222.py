ed = CED222()
ed.EDNo = '900000744'
ed.EDDate = '2015-03-12'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525101000'
ed.BIC = '044525000'
ed.CashDocNo = '000187'
ed.CashDocDate = '2015-03-12'
ed.CashAcc = '20202810900000000001'
ed.CashDC = '2'
ed.Sum = '98765'
ed.CorrAcc = '30101810100000000101'
ed.SessionID = '2'

edRefID = CEDRefID()
edRefID.EDNo = '900000513'
edRefID.EDDate = '2015-03-12'
edRefID.EDAuthor = '4525101000'
ed.EDRefID = edRefID

ed.save(target)
