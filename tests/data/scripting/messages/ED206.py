ed = CED206()
ed.EDNo = '900000731'
ed.EDDate = '2015-03-12'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525101000'
ed.Acc = '30101810100000000101'
ed.BICCorr = '044525225'
ed.Sum = '971200050'
ed.TransDate = '2015-03-12'
ed.TransTime = '11:42:05'
ed.CorrAcc = '30101810400000000225'
ed.DC = '1'
ed.VDKCode = '1'
ed.PaytKind = '5'
ed.ActualReceiver = '4525101001'
ed.SessionID = '3'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '654321'
accDoc.AccDocDate = '2015-03-12'
ed.AccDoc = accDoc

edRefID = CEDRefID()
edRefID.EDNo = '900000512'
edRefID.EDDate = '2015-03-12'
edRefID.EDAuthor = '4525101000'
ed.EDRefID = edRefID

ed.save(target)
