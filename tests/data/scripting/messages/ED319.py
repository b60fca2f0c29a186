ed = CED319()
ed.EDNo = '7804'
ed.EDDate = '2015-04-02'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525593000'
ed.ExecTime = '10:15:30'
ed.PayerBIC = '044525593'

edRefID = CEDRefID()
edRefID.EDNo = '412'
edRefID.EDDate = '2015-04-02'
edRefID.EDAuthor = '4525593000'
ed.EDRefID = edRefID

shortPayeeInfo = CShortPayeeInfo()
shortPayeeInfo.PayeeBIC = '044525225'
shortPayeeInfo.MaxPaytSum.Sum = '50000000'
shortPayeeInfo.MaxPaytSum.UnlimitedFundsMode = '2'
shortPayeeInfo.TotalPaytsSum.UnlimitedFundsMode = '1'
ed.ShortPayeeInfo = shortPayeeInfo

initialED = CEDRefID()
initialED.EDNo = '405'
initialED.EDDate = '2015-04-02'
initialED.EDAuthor = '4525593000'
ed.InitialED = initialED

ed.save(target)
