ed = CED275()
ed.EDNo = '331'
ed.EDDate = '2024-03-15'
ed.EDAuthor = '4525225000'
ed.EDReceiver = '4525000000'
ed.TransKind = '06'
ed.Sum = '4500000'
ed.PayerPersonalAcc = '40702810900000000001'
ed.PayerBIC = '044525545'
ed.PayerCorrespAcc = '30101810300000000545'
ed.PayeePersonalAcc = '40101810045250010041'
ed.PayeeBIC = '044525000'
ed.PayeeCorrespAcc = '30101810100000000001'

edRefID = CEDRefID()
edRefID.EDNo = '1077'
edRefID.EDDate = '2024-03-12'
edRefID.EDAuthor = '4525225000'
ed.EDRefID = edRefID

ed.save(target)
