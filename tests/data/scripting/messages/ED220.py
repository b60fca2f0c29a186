ed = CED220()
ed.EDNo = '42'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525225000'
ed.EDReceiver = '4525000000'
ed.InquiryPeriodCode = '2'
ed.EDTypeCode = '3'

ed.save(target)
