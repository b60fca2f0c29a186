ed = CED114()
ed.EDNo = '1141'
ed.EDDate = '2013-02-07'
ed.EDAuthor = '4525545000'
ed.Sum = '4500075'
ed.TransKind = '06'
ed.Priority = '2'
ed.ReceiptDateCollectBank = '2013-01-22'
ed.FileDate = '2013-01-24'
ed.SystemCode = '05'
ed.PaymentID = '18210102010011000111'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '214'
accDoc.AccDocDate = '2013-01-21'
ed.AccDoc = accDoc

payer = CCustomerRU()
payer.PersonalAcc = '40702810900000000006'
payer.INN = '7707083896'
payer.KPP = '773601004'
payer.Name = 'ООО "Склад"'
payer.Bank.BIC = '044525228'
payer.Bank.CorrespAcc = '30101810400000000228'
ed.Payer = payer

payee = CCustomerRU()
payee.PersonalAcc = '40101810800000010042'
payee.INN = '7727406021'
payee.KPP = '772701002'
payee.Name = 'УФК по г. Москве (ИФНС России № 28)'
payee.Bank.BIC = '044583004'
payee.Bank.CorrespAcc = '30101810100000000004'
ed.Payee = payee
ed.Purpose = 'Взыскание пени по решению № 78 от 16.01.2013'

departmentalInfo = CDepartmentalInfo()
departmentalInfo.DrawerStatus = '02'
departmentalInfo.CBC = '18210102010012100110'
departmentalInfo.OKATO = '45286575001'
departmentalInfo.PaytReason = 'ТР'
departmentalInfo.TaxPeriod = 'КВ.01.2013'
departmentalInfo.DocNo = '78'
departmentalInfo.DocDate = '16.01.2013'
departmentalInfo.TaxPaytKind = 'ПЕ'
ed.DepartmentalInfo = departmentalInfo

ed.save(target)
