ed = CED333()
ed.EDNo = '6001'
ed.EDDate = '2015-06-15'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525593000'
ed.ProcessCode = '1'
ed.ProcessDescription = 'Начат регулярный сеанс обработки платежей системы БЭСП операционного дня 15.06.2015 после завершения предварительного сеанса'

ed.save(target)
