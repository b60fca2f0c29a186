ed = CED380()
ed.EDNo = '520'
ed.EDDate = '2015-06-16'
ed.EDAuthor = '4525593000'
ed.EDReceiver = '4525000000'
ed.LimitTransKind = '0'
ed.LimitDirection = '1'
ed.PURBIC = '044525593'

ed.save(target)
