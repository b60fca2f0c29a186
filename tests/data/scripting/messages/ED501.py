ed = CED501()
ed.EDNo = '501013'
ed.EDDate = '2013-02-05'
ed.EDAuthor = '4525545000'
ed.ActualReceiver = '4583001999'
ed.ProprietoryDocument = 'Схема проезда во вложении.'

# The attachment is a picture, read from a file as bytes.
picture = target + '.png'
with open(picture, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x10\x00\x00\x00\x10\x08\x06\x00\x00\x00'
            b'\x1f\xf3\xffa\x00\x01\x02\x7fIDAT\x08\x1b\x9b')
ed.loadAttachment(picture)

ed.save(target)
