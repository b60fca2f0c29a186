ed = CED274()
ed.EDNo = '274008'
ed.EDDate = '2013-02-06'
ed.EDAuthor = '4583001999'
ed.EDReceiver = '4525545000'
ed.InfoCode = '4'
ed.SumPT = '2500075'
ed.AcptSum = '2000050'
ed.AcptDate = '2013-02-05'
ed.Annotation = 'Плательщик отказался от акцепта в части суммы 5000 руб. 25 коп. в связи с неполной поставкой товара по договору N 17-П от 10.01.2013 (акт о недостаче N 3 от 01.02.2013). Оставшаяся сумма акцептована.'

initialED = CEDRefID()
initialED.EDNo = '273002'
initialED.EDDate = '2013-02-05'
initialED.EDAuthor = '4583001999'
ed.InitialED = initialED

edRefID = CEDRefID()
edRefID.EDNo = '1131'
edRefID.EDDate = '2013-02-05'
edRefID.EDAuthor = '4525545000'
ed.EDRefID = edRefID

ed.save(target)
