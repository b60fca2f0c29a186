ed = CED210()
ed.EDNo = '900000417'
ed.EDDate = '2015-03-12'
ed.EDAuthor = '4525101000'
ed.EDReceiver = '4525000000'
ed.AbstractRequest = '1'
ed.AbstractDate = '2015-03-12'
ed.BeginTime = '08:00:00'
ed.EndTime = '12:00:00'
ed.Acc = '30101810100000000101'
ed.SessionID = '2'

ed.save(target)
