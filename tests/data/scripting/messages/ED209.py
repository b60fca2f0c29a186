ed = CED209()
ed.EDNo = '900000802'
ed.EDDate = '2015-03-12'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525101000'
ed.OperatingModeCode = '21'
ed.BeginDate = '2015-03-13'
ed.EndDate = '2015-03-31'
ed.BIC = '044525101'
ed.UIS = '4525101000'
ed.Acc = '30101810100000000101'
ed.StoppageReason = '03'
ed.Annotation = 'Условия расчетов изменены по заявлению участника от 11.03.2015 № 118'

initialED = CEDRefID()
initialED.EDNo = '417'
initialED.EDDate = '2015-03-11'
initialED.EDAuthor = '4525101000'
ed.InitialED = initialED

ed.save(target)
