ed = CED242()
ed.EDNo = '242005'
ed.EDDate = '2013-02-05'
ed.EDAuthor = '4525545000'
ed.RepeatReceptInqCode = '2'
ed.EDTypeNo = '1001'
ed.SystemCode = '05'
ed.SessionID = '4'
ed.ARMNo = '01'

edRefID = CEDRefID()
edRefID.EDNo = '1131'
edRefID.EDDate = '2013-02-04'
edRefID.EDAuthor = '4583001999'
ed.EDRefID = edRefID

ed.save(target)
