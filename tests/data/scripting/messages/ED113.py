ed = CED113()
ed.EDNo = '1131'
ed.EDDate = '2013-02-05'
ed.EDAuthor = '4525545000'
ed.Sum = '2500075'
ed.TransKind = '02'
ed.Priority = '4'
ed.PaytCondition = '1'
ed.AcptTerm = '5'
ed.DocDispatchDate = '2013-01-21'
ed.ReceiptDateCollectBank = '2013-01-22'
ed.FileDate = '2013-01-24'
ed.MaturityDate = '2013-01-26'
ed.AcptSum = '2000050'
ed.SystemCode = '05'
ed.PaymentID = '18810177120000654321'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '654321'
accDoc.AccDocDate = '2013-01-19'
ed.AccDoc = accDoc

payer = CCustomerRU()
payer.PersonalAcc = '40702810900000000003'
payer.INN = '7707083894'
payer.KPP = '773601002'
payer.Name = 'Общество с ограниченной ответственностью "Василёк"'
payer.Bank.BIC = '044525226'
payer.Bank.CorrespAcc = '30101810400000000226'
ed.Payer = payer

payee = CCustomerRU()
payee.PersonalAcc = '40702810500000000004'
payee.INN = '7725000002'
payee.KPP = '772501002'
payee.Name = 'ИП Иванов И.И.'
payee.Bank.BIC = '044583002'
payee.Bank.CorrespAcc = '30101810100000000002'
ed.Payee = payee
ed.Purpose = 'Оплата услуг связи за январь 2013'

ed.save(target)
