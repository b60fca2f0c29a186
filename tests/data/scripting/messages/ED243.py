ed = CED243()
ed.EDNo = '243011'
ed.EDDate = '2013-02-06'
ed.EDAuthor = '4525545000'
ed.EDReceiver = '4583001999'
ed.EDDefineRequestCode = '04'

originalEPD = CEDRefID()
originalEPD.EDNo = '1131'
originalEPD.EDDate = '2013-02-04'
originalEPD.EDAuthor = '4525545000'
ed.OriginalEPD = originalEPD

edDefineRequestInfo = CEDDefineRequestInfo()
edDefineRequestInfo.AccDocDate = '2013-02-04'
edDefineRequestInfo.AccDocNo = '654'
edDefineRequestInfo.PayerAcc = '40702810900000000003'
edDefineRequestInfo.PayeeAcc = '40702810500000000004'
edDefineRequestInfo.Sum = '12345678'
edDefineRequestInfo.PayerName = 'Общество с ограниченной ответственностью "Торговый дом "Северная звезда" (филиал в городе Архангельске, отделение по работе с корпоративными клиентами)'
edDefineRequestInfo.PayeeName = 'ИП Сидоренко Олег Викторович'
edDefineRequestInfo.EDDefineRequestText = 'Просим подтвердить наименование плательщика, указанное в распоряжении, в связи с расхождением с данными, которыми располагает получатель средств.'

field = CFieldInfo('EDFieldList')
field.FieldNo = '8'
field.FieldValue = 'ООО "Северная звезда"'
edDefineRequestInfo.append(field)

field_2 = CFieldInfo('EDFieldList')
field_2.FieldNo = '24'
field_2.FieldValue = 'Оплата по договору поставки N 17-П от 10.01.2013 за товары согласно счету N 112 от 01.02.2013, в т.ч. НДС 18%'
edDefineRequestInfo.append(field_2)

field_3 = CFieldInfo('EDFieldList')
field_3.FieldNo = 'TransactionPayeeInfo/PersonAddress'
field_3.FieldValue = 'г. Архангельск, ул. Поморская, д. 12, кв. 4'
edDefineRequestInfo.append(field_3)

reestr = CEDReestrInfo()
reestr.TransactionID = '1'

field_4 = CFieldInfo('EDReestrFieldList')
field_4.FieldNo = 'PersonName'
field_4.FieldValue = 'Кузнецова Мария Ивановна'
reestr.append(field_4)
edDefineRequestInfo.append(reestr)

reestr_2 = CEDReestrInfo()
reestr_2.TransactionID = '2'

field_5 = CFieldInfo('EDReestrFieldList')
field_5.FieldNo = 'Acc'
field_5.FieldValue = '40817810100000000011'
reestr_2.append(field_5)

field_6 = CFieldInfo('EDReestrFieldList')
field_6.FieldNo = 'INN'
field_6.FieldValue = '290100112233'
reestr_2.append(field_6)
edDefineRequestInfo.append(reestr_2)

reestr_3 = CEDReestrInfo()
reestr_3.TransactionID = '15'

field_7 = CFieldInfo('EDReestrFieldList')
field_7.FieldNo = 'PersonName'
field_7.FieldValue = 'Иванов Петр Сергеевич'
reestr_3.append(field_7)

field_8 = CFieldInfo('EDReestrFieldList')
field_8.FieldNo = 'Acc'
field_8.FieldValue = '4070281090000000000340702810500000000004407028107000000000054070281030000000000612345678901234567890'
reestr_3.append(field_8)

field_9 = CFieldInfo('EDReestrFieldList')
field_9.FieldNo = 'PersonAddress'
field_9.FieldValue = 'г. Северодвинск, пр. Ленина, д. 5'
reestr_3.append(field_9)
edDefineRequestInfo.append(reestr_3)
ed.EDDefineRequestInfo = edDefineRequestInfo

ed.save(target)
