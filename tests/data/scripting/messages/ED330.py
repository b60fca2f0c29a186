ed = CED330()
ed.EDNo = '5102'
ed.EDDate = '2015-05-08'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525593000'
ed.SystemRs = '1'

partInfo = CPartInfo()
partInfo.PartNo = '1'
partInfo.PartQuantity = '1'
partInfo.PartAggregateID = '20150508-5102'
ed.PartInfo = partInfo
ed.CorrectionDescription = 'В связи с переносом выходного дня окончание приема расчетных документов от участников расчетов 08.05.2015 устанавливается в 16:00 по местному времени, заключительный сеанс проводится в 17:30; прием документов текущим днем после 16:00 не производится.'

ed.save(target)
