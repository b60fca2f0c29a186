ed = CED201()
ed.EDNo = '702'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525545000'
ed.CtrlCode = '0212'
ed.CtrlTime = '10:42:17'
ed.Annotation = 'Реквизит "Счет получателя" не соответствует ключу расчета контрольного разряда для БИК 044525545'
ed.ErrorDiagnostic = 'Ошибка контроля ключа счета получателя.\nРеквизит: Payee/PersonalAcc = 40702810500000000002\nОжидаемый контрольный разряд: 7'
ed.MsgID = '4525000000_20240315_0000000702'

edRefID = CEDRefID()
edRefID.EDNo = '1031'
edRefID.EDDate = '2024-03-15'
edRefID.EDAuthor = '4525545000'
ed.EDRefID = edRefID

ed.save(target)
