ed = CED107()
ed.EDNo = '1071'
ed.EDDate = '2013-02-12'
ed.EDAuthor = '4525545000'
ed.TransKind = '01'
ed.Priority = '5'
ed.SystemCode = '05'
ed.SessionID = '4'
ed.PaymentID = 'CLS20130212000001'
ed.EDReceiver = '4583001999'
ed.PaytKind = '1'
ed.Sum = '7500075'

accDoc = CAccDocRefID()
accDoc.AccDocNo = '107'
accDoc.AccDocDate = '2013-01-24'
ed.AccDoc = accDoc

relatedDoc = CRelatedDocRefID()
relatedDoc.RelatedDocNo = 'REL-77'
relatedDoc.RelatedDocDate = '2013-01-17'
ed.RelatedDoc = relatedDoc

orderingBank = CFinOrg()
orderingBank.BIC = '044525001'
orderingBank.SWBIC = 'ORDBRUMM'
orderingBank.BankAccount = '30109810000000000011'
orderingBank.Name = 'Банк-плательщик "Альфа"'
ed.OrderingBank = orderingBank

prevInstrAgent = CFinOrg()
prevInstrAgent.BIC = '044525002'
prevInstrAgent.SWBIC = 'PRVIRUMM'
prevInstrAgent.BankAccount = '30109810000000000012'
prevInstrAgent.Name = 'Предыдущий банк "Бета"'
ed.PrevInstrAgent = prevInstrAgent

instructingAgent = CFinOrgRU()
instructingAgent.BIC = '044525003'
instructingAgent.SWBIC = 'INSGRUMM'
instructingAgent.CorrespAcc = '30101810000000000013'
ed.InstructingAgent = instructingAgent

instructedAgent = CFinOrgRU()
instructedAgent.BIC = '044525004'
instructedAgent.SWBIC = 'INSDRUMM'
instructedAgent.CorrespAcc = '30101810000000000014'
ed.InstructedAgent = instructedAgent

acctWithInst = CFinOrg()
acctWithInst.BIC = '044525005'
acctWithInst.SWBIC = 'ACWIUS33'
acctWithInst.BankAccount = '30114840000000000015'
acctWithInst.Name = 'Agent Bank & Trust'
ed.AcctWithInst = acctWithInst

beneficiary = CFinOrg()
beneficiary.BIC = '044525006'
beneficiary.SWBIC = 'CLSBUS33'
beneficiary.BankAccount = '30114840000000000016'
beneficiary.Name = 'CLS Bank International'
ed.Beneficiary = beneficiary
ed.Sndr2RecvrInfo = '/ACC/Расчёты по сделкам CLS за 12.02.2013, валюта USD, контрагент CLS Bank International'

initialED = CEDRefID()
initialED.EDNo = '1070'
initialED.EDDate = '2013-02-11'
initialED.EDAuthor = '4583001999'
ed.InitialED = initialED

ed.save(target)
