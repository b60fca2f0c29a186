ed = CED205()
ed.EDNo = '811'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525225000'
ed.StatusStateCode = '11'
ed.Balance = '1200050'
ed.CtrlCode = '3011'
ed.CtrlTime = '14:05:33'
ed.SessionID = '3'
ed.Annotation = 'Платежное требование помещено в картотеку документов, ожидающих акцепта плательщика, до получения акцепта'
ed.ErrorDiagnostic = 'Срок акцепта истекает 20.03.2024'

initialED = CEDRefID()
initialED.EDNo = '215'
initialED.EDDate = '2024-03-15'
initialED.EDAuthor = '4525225000'
ed.InitialED = initialED

edRefID = CEDRefID()
edRefID.EDNo = '1031'
edRefID.EDDate = '2024-03-14'
edRefID.EDAuthor = '4525225000'
ed.EDRefID = edRefID

ed.save(target)
