ed = CED203()
ed.EDNo = '218'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525225000'
ed.EDReceiver = '4525000000'
ed.Acc = '30101810400000000225'
ed.StatusCode = '02'
ed.GroupInquiryCode = '2'

edQueryMask = CEDQueryMask()
edQueryMask.PayerBIC = '044525545'
edQueryMask.PayerPersonalAcc = '40702810900000000001'
edQueryMask.Sum = '1500075'
edQueryMask.PayeePersonalAcc = '40702810500000000002'
ed.EDQueryMask = edQueryMask

ed.save(target)
