ed = CED202()
ed.EDNo = '215'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525225000'
ed.EDReceiver = '4525000000'
ed.EDInquiryCode = '1'

edRefID = CEDRefID()
edRefID.EDNo = '1031'
edRefID.EDDate = '2024-03-14'
edRefID.EDAuthor = '4525225000'
ed.EDRefID = edRefID

ed.save(target)
