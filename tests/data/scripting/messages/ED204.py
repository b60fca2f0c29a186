ed = CED204()
ed.EDNo = '216'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525225000'
ed.EDReceiver = '4525000000'
ed.Code = '0'

edRefID = CEDRefID()
edRefID.EDNo = '1044'
edRefID.EDDate = '2024-03-15'
edRefID.EDAuthor = '4525225000'
ed.EDRefID = edRefID

ed.save(target)
