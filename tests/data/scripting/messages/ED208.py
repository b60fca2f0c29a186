ed = CED208()
ed.EDNo = '905'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525225000'
ed.ResultCode = '3'
ed.CtrlCode = '0401'
ed.Annotation = 'ЭС не доставлено получателю: участник 4583001999 приостановил обмен электронными сообщениями с 15.03.2024'

edRefID = CEDRefID()
edRefID.EDNo = '1060'
edRefID.EDDate = '2024-03-15'
edRefID.EDAuthor = '4525225000'
ed.EDRefID = edRefID

ed.save(target)
