ed = CED101()
ed.EDNo = '1001'
ed.EDDate = '2014-03-07'
ed.EDAuthor = '4525000000'
ed.TransKind = '01'
ed.Priority = '5'
ed.ReceiptDate = '2014-03-06'
ed.FileDate = '2014-03-05'
ed.ChargeOffDate = '2014-03-07'
ed.SystemCode = '01'
ed.SessionID = '3'
ed.PaymentID = '1234567890123456789012345'
ed.EDReceiver = '4583001999'
ed.PaytKind = '5'
ed.Sum = '1234567'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '12345'
accDoc.AccDocDate = '2014-03-04'
ed.AccDoc = accDoc

payer = CCustomerRU()
payer.PersonalAcc = '40702810900000000001'
payer.INN = '7707083893'
payer.KPP = '773601001'
payer.Name = 'Общество с ограниченной ответственностью "Ромашка & Лютик"'
payer.Bank.BIC = '044525225'
payer.Bank.CorrespAcc = '30101810400000000225'
ed.Payer = payer

payee = CCustomerRU()
payee.PersonalAcc = '40101810800000010041'
payee.INN = '7727406020'
payee.KPP = '770801001'
payee.Name = 'УФК по г. Москве (ИФНС России № 27 по г. Москве)'
payee.Bank.BIC = '044583001'
payee.Bank.CorrespAcc = '30101810000000000001'
ed.Payee = payee
ed.Purpose = 'Налог на доходы физических лиц за февраль 2014 года, удержанный с заработной платы сотрудников. Без НДС'

departmentalInfo = CDepartmentalInfo()
departmentalInfo.DrawerStatus = '02'
departmentalInfo.CBC = '18210102010011000110'
departmentalInfo.OKATO = '45286575000'
departmentalInfo.PaytReason = 'ТП'
departmentalInfo.TaxPeriod = 'МС.02.2014'
departmentalInfo.DocNo = '0'
departmentalInfo.DocDate = '2014-03-04'
departmentalInfo.TaxPaytKind = 'НС'
ed.DepartmentalInfo = departmentalInfo

initialED = CEDRefID()
initialED.EDNo = '77'
initialED.EDDate = '2014-03-06'
initialED.EDAuthor = '4525000001'
ed.InitialED = initialED

ed.save(target)
