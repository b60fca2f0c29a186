ed = CED244()
ed.EDNo = '244021'
ed.EDDate = '2013-02-07'
ed.EDAuthor = '4583001999'
ed.EDReceiver = '4525545000'
ed.EDDefineRequestCode = '04'
ed.EDDefineAnswerCode = '04'

originalEPD = CEDRefID()
originalEPD.EDNo = '1131'
originalEPD.EDDate = '2013-02-04'
originalEPD.EDAuthor = '4525545000'
ed.OriginalEPD = originalEPD

edDefineAnswerInfo = CEDDefineAnswerInfo()
edDefineAnswerInfo.AccDocDate = '2013-02-04'
edDefineAnswerInfo.AccDocNo = '654'
edDefineAnswerInfo.PayerAcc = '40702810900000000003'
edDefineAnswerInfo.PayeeAcc = '40702810500000000004'
edDefineAnswerInfo.PayerINN = '2901234567'
edDefineAnswerInfo.PayeeINN = '290112345678'
edDefineAnswerInfo.Sum = '12345678'
edDefineAnswerInfo.EnterDate = '2013-02-05'
edDefineAnswerInfo.PayeeCorrAcc = '30101810100000000601'
edDefineAnswerInfo.PayeeBIC = '041117601'
edDefineAnswerInfo.PayerLongName = 'Общество с ограниченной ответственностью "Торговый дом "Северная звезда" (филиал в городе Архангельске, отделение по работе с корпоративными клиентами)'
edDefineAnswerInfo.PayeeLongName = 'Индивидуальный предприниматель Сидоренко Олег Викторович'
edDefineAnswerInfo.Purpose = 'Оплата по договору поставки N 17-П от 10.01.2013 за товары согласно счету N 112 от 01.02.2013, в т.ч. НДС 18% - 1883238.66'
edDefineAnswerInfo.Address = '163000, Архангельская область, город Архангельск, проспект Троицкий, дом 52, офис 310, этаж 3'
edDefineAnswerInfo.EDDefineAnswerText = 'Наименование плательщика подтверждаем. Расхождение вызвано сокращенной записью наименования в распоряжении.'

field = CFieldInfo('EDFieldList')
field.FieldNo = '7'
field.FieldValue = '250000-00'
edDefineAnswerInfo.append(field)

field_2 = CFieldInfo('EDFieldList')
field_2.FieldNo = '16'
field_2.FieldValue = 'Общество с ограниченной ответственностью "Северная звезда"'
edDefineAnswerInfo.append(field_2)

reestr = CEDReestrInfo()
reestr.TransactionID = '1'

field_3 = CFieldInfo('EDReestrFieldList')
field_3.FieldNo = 'PersonName'
field_3.FieldValue = 'Кузнецова Мария Ивановна'
reestr.append(field_3)

field_4 = CFieldInfo('EDReestrFieldList')
field_4.FieldNo = 'INN'
field_4.FieldValue = '290100112233'
reestr.append(field_4)

field_5 = CFieldInfo('EDReestrFieldList')
field_5.FieldNo = 'PersonAddress'
field_5.FieldValue = 'г. Архангельск, ул. Воскресенская, д. 3, кв. 17'
reestr.append(field_5)
edDefineAnswerInfo.append(reestr)

reestr_2 = CEDReestrInfo()
reestr_2.TransactionID = '2'

field_6 = CFieldInfo('EDReestrFieldList')
field_6.FieldNo = 'Acc'
field_6.FieldValue = '40817810100000000011'
reestr_2.append(field_6)
edDefineAnswerInfo.append(reestr_2)
ed.EDDefineAnswerInfo = edDefineAnswerInfo

initialED = CEDRefID()
initialED.EDNo = '243011'
initialED.EDDate = '2013-02-06'
initialED.EDAuthor = '4525545000'
ed.InitialED = initialED

ed.save(target)
