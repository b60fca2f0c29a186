ed = CED103()
ed.EDNo = '1031'
ed.EDDate = '2013-02-04'
ed.EDAuthor = '4525545000'
ed.TransKind = '02'
ed.Priority = '5'
ed.PaytCondition = '2'
ed.AcptTerm = '3'
ed.DocDispatchDate = '2013-01-21'
ed.ReceiptDateCollectBank = '2013-01-22'
ed.ReceiptDate = '2013-01-23'
ed.FileDate = '2013-01-24'
ed.ChargeOffDate = '2013-01-25'
ed.MaturityDate = '2013-01-26'
ed.AcptSum = '1200050'
ed.SystemCode = '05'
ed.SessionID = '1'
ed.PaymentID = '18810177120000123456'
ed.EDReceiver = '4583001999'
ed.PaytKind = '4'
ed.Sum = '1500075'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '123456'
accDoc.AccDocDate = '2013-01-18'
ed.AccDoc = accDoc

payer = CCustomerRU()
payer.PersonalAcc = '40702810900000000001'
payer.INN = '7707083893'
payer.KPP = '773601001'
payer.Name = 'ООО "Ромашка" & Co'
payer.Bank.BIC = '044525225'
payer.Bank.CorrespAcc = '30101810400000000225'
ed.Payer = payer

payee = CCustomerRU()
payee.PersonalAcc = '40702810500000000002'
payee.INN = '7725000001'
payee.KPP = '772501001'
payee.Name = 'ЗАО "Лютик"'
payee.Bank.BIC = '044583001'
payee.Bank.CorrespAcc = '30101810100000000001'
ed.Payee = payee
ed.Purpose = 'Оплата по договору № 15 от 10.01.2013 (поставка оборудования), без НДС'

ed.save(target)
