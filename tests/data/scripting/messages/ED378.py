ed = CED378()
ed.EDNo = '514'
ed.EDDate = '2015-06-16'
ed.EDAuthor = '4525593000'
ed.EDReceiver = '4525000000'
ed.LimitTransKind = '2'
ed.PURBIC = '044525593'

limit = CLimitInfo()
limit.PURBIC = '044030786'
limit.LimitSum = '150000'
ed.append(limit)

limit_2 = CLimitInfo()
limit_2.PURBIC = '046577795'
limit_2.LimitSum = '2500000000'
ed.append(limit_2)

limit_3 = CLimitInfo()
limit_3.LimitSum = '100000000'
ed.append(limit_3)

edRefID = CEDRefID()
edRefID.EDNo = '510'
edRefID.EDDate = '2015-06-16'
edRefID.EDAuthor = '4525593000'
ed.EDRefID = edRefID

ed.save(target)
