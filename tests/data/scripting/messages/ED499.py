ed = CED499()
ed.EDNo = '499001'
ed.EDDate = '2013-02-05'
ed.EDAuthor = '4525545000'
ed.EDReceiver = '4583001999'

ed.save(target)
