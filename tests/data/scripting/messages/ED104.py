ed = CED104()
ed.EDNo = '1041'
ed.EDDate = '2013-02-06'
ed.EDAuthor = '4525545000'
ed.TransKind = '06'
ed.Priority = '3'
ed.ReceiptDateCollectBank = '2013-01-22'
ed.ReceiptDate = '2013-01-23'
ed.FileDate = '2013-01-24'
ed.ChargeOffDate = '2013-01-25'
ed.SystemCode = '05'
ed.SessionID = '2'
ed.PaymentID = '18210102010011000110'
ed.EDReceiver = '4583001999'
ed.PaytKind = '2'
ed.Sum = '3500075'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '204'
accDoc.AccDocDate = '2013-01-20'
ed.AccDoc = accDoc

payer = CCustomerRU()
payer.PersonalAcc = '40702810900000000005'
payer.INN = '7707083895'
payer.KPP = '773601003'
payer.Name = 'ОАО "Завод"'
payer.Bank.BIC = '044525227'
payer.Bank.CorrespAcc = '30101810400000000227'
ed.Payer = payer

payee = CCustomerRU()
payee.PersonalAcc = '40101810800000010041'
payee.INN = '7727406020'
payee.KPP = '772701001'
payee.Name = 'УФК по г. Москве (ИФНС России № 27)'
payee.Bank.BIC = '044583003'
payee.Bank.CorrespAcc = '30101810100000000003'
ed.Payee = payee
ed.Purpose = 'Взыскание налога по решению № 77 от 15.01.2013'

departmentalInfo = CDepartmentalInfo()
departmentalInfo.DrawerStatus = '01'
departmentalInfo.CBC = '18210102010011000110'
departmentalInfo.OKATO = '45286575000'
departmentalInfo.PaytReason = 'ТП'
departmentalInfo.TaxPeriod = 'МС.01.2013'
departmentalInfo.DocNo = '77'
departmentalInfo.DocDate = '15.01.2013'
departmentalInfo.TaxPaytKind = 'НС'
ed.DepartmentalInfo = departmentalInfo

ed.save(target)
