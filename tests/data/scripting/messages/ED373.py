ed = CED373()
ed.EDNo = '77'
ed.EDDate = '2015-06-15'
ed.EDAuthor = '4525593000'
ed.EDReceiver = '4525000000'
ed.DictionRequest = '1'
ed.TUCode = '45'
ed.Participation = '1'
ed.MemberType = '5'
ed.OURBIC = '044525000'
ed.BIC = '044525593'
ed.RegistrationMode = '1'
ed.StoppageMode = '3'

ed.save(target)
