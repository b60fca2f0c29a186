ed = CED393()
ed.EDNo = '640'
ed.EDDate = '2015-06-18'
ed.EDAuthor = '4525593000'
ed.EDReceiver = '4525000000'
ed.ChannelMode = '1'

ed.save(target)
