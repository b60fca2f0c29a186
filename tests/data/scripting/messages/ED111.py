ed = CED111()
ed.EDNo = '1111'
ed.EDDate = '2013-02-11'
ed.EDAuthor = '4525545000'
ed.PaytKind = '5'
ed.Sum = '6500075'
ed.TransKind = '09'
ed.SystemCode = '05'
ed.SessionID = '3'

initialAccDoc = CInitialAccDoc()
initialAccDoc.AccDocNo = '111'
initialAccDoc.AccDocDate = '2013-01-23'
ed.InitialAccDoc = initialAccDoc

memoOrderPayer = CCustomerMemoOrder()
memoOrderPayer.Acc = '30102810000000000009'
memoOrderPayer.BIC = '044525545'
memoOrderPayer.AccName = 'Корреспондентский счёт "Банка"'
ed.MemoOrderPayer = memoOrderPayer

memoOrderPayee = CCustomerMemoOrder()
memoOrderPayee.Acc = '40702810500000000010'
memoOrderPayee.BIC = '044583006'
memoOrderPayee.AccName = 'ООО "Клиент" & партнёры'
ed.MemoOrderPayee = memoOrderPayee
ed.RefDocInfo = 'Зачисление средств по платёжному поручению № 111 от 23.01.2013 на счёт клиента, поступивших через корреспондентский счёт банка'

initialED = CEDRefID()
initialED.EDNo = '1000'
initialED.EDDate = '2013-01-23'
initialED.EDAuthor = '4583001999'
ed.InitialED = initialED

ed.save(target)
