ed = CED108()
ed.EDNo = '1002'
ed.EDDate = '2014-03-07'
ed.EDAuthor = '4525000000'
ed.TransKind = '01'
ed.Priority = '5'
ed.ReceiptDate = '2014-03-06'
ed.FileDate = '2014-03-05'
ed.ChargeOffDate = '2014-03-07'
ed.SystemCode = '01'
ed.SessionID = '4'
ed.PaymentID = 'P108'
ed.EDReceiver = '4583001999'
ed.PaytKind = '4'
ed.Sum = '1240000'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '870'
accDoc.AccDocDate = '2014-03-05'
ed.AccDoc = accDoc

payer = CCustomerRU()
payer.PersonalAcc = '30232810400000000012'
payer.INN = '7707083893'
payer.KPP = '773601001'
payer.Name = 'ОАО "Сбербанк России"'
payer.Bank.BIC = '044525225'
payer.Bank.CorrespAcc = '30101810400000000225'
ed.Payer = payer

payee = CCustomerRU()
payee.PersonalAcc = '40702810500000000123'
payee.INN = '7702070139'
payee.KPP = '770201001'
payee.Name = 'ООО "Мосэнергосбыт-Расчеты"'
payee.Bank.BIC = '044583001'
payee.Bank.CorrespAcc = '30101810000000000001'
ed.Payee = payee
ed.Purpose = 'Перечисление платежей физических лиц по реестру № 870 от 05.03.2014'

departmentalInfo = CDepartmentalInfo()
departmentalInfo.DrawerStatus = '08'
departmentalInfo.CBC = '18210102010011000110'
departmentalInfo.OKATO = '45286575000'
departmentalInfo.PaytReason = '0'
departmentalInfo.TaxPeriod = '0'
departmentalInfo.DocNo = '0'
departmentalInfo.DocDate = '0'
departmentalInfo.TaxPaytKind = '0'
ed.DepartmentalInfo = departmentalInfo

initialED = CEDRefID()
initialED.EDNo = '78'
initialED.EDDate = '2014-03-06'
initialED.EDAuthor = '4525000001'
ed.InitialED = initialED

transaction = CCreditTransferTransactionInfo()
transaction.TransactionID = '1'
transaction.PayerDocNo = '55'
transaction.PayerDocDate = '2014-03-04'
transaction.OperationID = 'OP-1'
transaction.TransactionDate = '2014-03-05'
transaction.TransactionSum = '1234500'
transaction.PaymentID = 'PID-1'
transaction.TransactionPayerInfo.PersonalID = '4500123456'
transaction.TransactionPayerInfo.Acc = '40817810000000000001'
transaction.TransactionPayerInfo.INN = '771234567890'
transaction.TransactionPayerInfo.PersonName = 'Иванов Иван Иванович'
transaction.TransactionPayerInfo.PersonAddress = 'г. Москва, ул. Тверская, д. 1, кв. 2'
transaction.TransactionPayerInfo.TradeName = 'ИП Иванов'
transaction.TransactionPayeeInfo.PersonalID = '123'
transaction.TransactionPayeeInfo.Acc = '40702810500000000123'
transaction.TransactionPayeeInfo.INN = '7702070139'
transaction.TransactionPayeeInfo.PersonName = 'Петров Петр'
transaction.TransactionPayeeInfo.PersonAddress = 'г. Москва'
transaction.TransactionPayeeInfo.TradeName = 'Мосэнергосбыт'
transaction.TransactionPurpose = 'Оплата электроэнергии за февраль'
transaction.RemittanceInfo = 'Лицевой счет 12345'
transaction.CTTDepartmentalInfo.F101R = '01'
transaction.CTTDepartmentalInfo.F106R = '18210102010011000110'
transaction.CTTDepartmentalInfo.F107R = '45286575000'
transaction.CTTDepartmentalInfo.F108R = 'ТП'
transaction.CTTDepartmentalInfo.F109R = 'МС.02.2014'
transaction.CTTDepartmentalInfo.F110R = '7'
transaction.CTTDepartmentalInfo.F111R = '2014-03-01'
transaction.CTTDepartmentalInfo.F112R = 'НС'
ed.append(transaction)

transaction_2 = CCreditTransferTransactionInfo()
transaction_2.TransactionID = '2'
transaction_2.TransactionDate = ''
transaction_2.TransactionSum = '5500'
transaction_2.TransactionPayerInfo.PersonName = 'Сидоров С.С.'
transaction_2.CTTDepartmentalInfo.F112R = 'ДЕ'
ed.append(transaction_2)

ed.save(target)
