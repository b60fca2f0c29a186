ed = CED105()
ed.EDNo = '1004'
ed.EDDate = '2014-03-07'
ed.EDAuthor = '4525000000'
ed.TransKind = '16'
ed.Priority = '3'
ed.TransContent = 'Частичная оплата'
ed.SystemCode = '02'
ed.SessionID = '1'
ed.PaymentID = '0'
ed.EDReceiver = '4583001999'
ed.PaytKind = '2'
ed.Sum = '500000'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '731'
accDoc.AccDocDate = '2014-03-07'
ed.AccDoc = accDoc

payer = CCustomerRU()
payer.PersonalAcc = '40702810900000000001'
payer.INN = '7707083893'
payer.KPP = '773601001'
payer.Name = 'Закрытое акционерное общество "Северо-Западная торговая компания"'
payer.Bank.BIC = '044525225'
payer.Bank.CorrespAcc = '30101810400000000225'
ed.Payer = payer

payee = CCustomerRU()
payee.PersonalAcc = '40702810300000000777'
payee.INN = '7801234567'
payee.KPP = '780101001'
payee.Name = 'Открытое акционерное общество "Ленинградский металлический завод"'
payee.Bank.BIC = '044030653'
payee.Bank.CorrespAcc = '30101810500000000653'
ed.Payee = payee
ed.Purpose = 'Частичная оплата по платежному требованию № 412 от 20.02.2014 за поставленную продукцию по договору № 15-П от 10.01.2014. Сумма 5000-00. Без налога (НДС)'

departmentalInfo = CDepartmentalInfo()
departmentalInfo.DrawerStatus = '01'
departmentalInfo.CBC = '18210301000011000110'
departmentalInfo.OKATO = '40262000000'
departmentalInfo.PaytReason = 'ТР'
departmentalInfo.TaxPeriod = 'КВ.01.2014'
departmentalInfo.DocNo = '15'
departmentalInfo.DocDate = '2014-02-20'
departmentalInfo.TaxPaytKind = 'ПЕ'
ed.DepartmentalInfo = departmentalInfo

initialED = CEDRefID()
initialED.EDNo = '12'
initialED.EDDate = '2014-03-03'
initialED.EDAuthor = '4030000000'
ed.InitialED = initialED

partialPayt = CPartialPayt()
partialPayt.PaytNo = '2'
partialPayt.TransKind = '02'
partialPayt.SumResidualPayt = '100000'
partialPayt.AccDoc.AccDocNo = '412'
partialPayt.AccDoc.AccDocDate = '2014-02-20'
ed.PartialPayt = partialPayt

ed.save(target)
