ed = CED240()
ed.EDNo = '240017'
ed.EDDate = '2013-02-05'
ed.EDAuthor = '4525545000'
ed.ExchangeTypeCode = '1'
ed.EDTypeNo = '1002'
ed.SessionID = '3'
ed.InquiryDate = '2013-02-04'
ed.ARMNo = '02'

ed.save(target)
