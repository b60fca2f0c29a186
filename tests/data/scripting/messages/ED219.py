ed = CED219()
ed.EDNo = '1207'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525000000'
ed.EDReceiver = '4525225000'
ed.ReportID = '0401317'
ed.ReportDate = '2024-03-14'

partInfo = CPartInfo()
partInfo.PartNo = '1'
partInfo.PartQuantity = '2'
partInfo.PartAggregateID = '202403154525000000000001207'
ed.PartInfo = partInfo

initialED = CEDRefID()
initialED.EDNo = '41'
initialED.EDDate = '2024-03-15'
initialED.EDAuthor = '4525225000'
ed.InitialED = initialED
ed.ReportContent = '\n              ВЕДОМОСТЬ ОСТАТКОВ ПО СЧЕТАМ за 14.03.2024\n\n Счет                     Входящий остаток      Исходящий остаток\n 30101810400000000225        152340000-00          148905512-37\n 30110810900000000004            1500-00               1500-00\n\n Всего счетов: 2\n'

ed.save(target)
