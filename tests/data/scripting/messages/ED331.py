ed = CED331()
ed.EDNo = '233'
ed.EDDate = '2015-06-11'
ed.EDAuthor = '4525593000'
ed.EDReceiver = '4525000000'
ed.LiquidityInquiryCode = '2'

bic = CBICInfo()
bic.BIC = '044525593'
ed.append(bic)

bic_2 = CBICInfo()
bic_2.BIC = '044030786'
ed.append(bic_2)

bic_3 = CBICInfo()
bic_3.BIC = '046577795'
ed.append(bic_3)

edRefID = CEDRefID()
edRefID.EDNo = '230'
edRefID.EDDate = '2015-06-11'
edRefID.EDAuthor = '4525593000'
ed.EDRefID = edRefID

ed.save(target)
