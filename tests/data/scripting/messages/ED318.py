ed = CED318()
ed.EDNo = '412'
ed.EDDate = '2015-04-02'
ed.EDAuthor = '4525593000'
ed.EDReceiver = '4525000000'
ed.PayerBIC = '044525593'

shortPayeeInfo = CShortPayeeInfo()
shortPayeeInfo.PayeeBIC = '044525225'
shortPayeeInfo.MaxPaytSum.Sum = '50000000'
shortPayeeInfo.MaxPaytSum.UnlimitedFundsMode = '2'
shortPayeeInfo.TotalPaytsSum.Sum = '300000000'
shortPayeeInfo.TotalPaytsSum.UnlimitedFundsMode = '2'
ed.ShortPayeeInfo = shortPayeeInfo

initialED = CEDRefID()
initialED.EDNo = '405'
initialED.EDDate = '2015-04-02'
initialED.EDAuthor = '4525593000'
ed.InitialED = initialED

ed.save(target)
