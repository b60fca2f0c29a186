ed = CED218()
ed.EDNo = '41'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525225000'
ed.EDReceiver = '4525000000'
ed.ReportID = '0401317'
ed.ReportDate = '2024-03-14'
ed.MakingStatusCode = '1'

ed.save(target)
