ed = CED999()
ed.EDNo = '999001'
ed.EDDate = '2013-02-05'
ed.EDAuthor = '4525545000'

ed.save(target)
