ed = CED110()
ed.EDNo = '1101'
ed.EDDate = '2013-02-08'
ed.EDAuthor = '4525545000'
ed.PaytKind = '3'
ed.Sum = '5500075'
ed.TransKind = '01'
ed.Priority = '6'
ed.SystemCode = '05'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '110'
accDoc.AccDocDate = '2013-01-22'
ed.AccDoc = accDoc

payerBrf = CCustomerRUBrf()
payerBrf.INN = '7707083897'
payerBrf.PersonalAcc = '40702810900000000007'
payerBrf.Bank.BIC = '044525229'
payerBrf.Bank.CorrespAcc = '30101810400000000229'
ed.PayerBrf = payerBrf

payeeBrf = CCustomerRUBrf()
payeeBrf.INN = '7725000003'
payeeBrf.PersonalAcc = '40702810500000000008'
payeeBrf.Bank.BIC = '044583005'
payeeBrf.Bank.CorrespAcc = '30101810100000000005'
ed.PayeeBrf = payeeBrf

ed.save(target)
