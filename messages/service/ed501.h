#pragma once

#include "messages/service/service.h"

#include <QByteArray>

class QTextCodec;

// Largest attachment file, in bytes (256 MiB): its Base64 text, a third
// larger, leaves the message within the largest file the reader takes.
constexpr qint64 kMaxAttachmentSize = 256 * 1024 * 1024;

// The content of an attachment file into *content: false, with the reason
// in *error, for a file that is not a regular one, is larger than
// kMaxAttachmentSize (refused before any read) or cannot be read whole.
bool readAttachmentFile(const QString &fileName, QByteArray *content, QString *error);

// An ED501 content, given as its Base64 text (the bytes held, or a string
// such as the tree editor's), as the print form shows it:
// its first limit bytes as text of the codec (control characters as dots),
// then, when there are more, how many of how many are not shown.
QString shownContent(const QByteArray &base64, QTextCodec *codec, int limit);
QString shownContent(QStringView base64, QTextCodec *codec, int limit);

// Envelope for a message in a format of the participants' own choosing.
// The document and its attachment are held as the Base64 text of the XML.
class CED501 : public CED
{
public:
    CED501();
    SERVICE_MESSAGE_IO
    int docType() override { return 5; }

    // The decoded contents; a setter stores the standard Base64 of its
    // argument (no line breaks) and returns the stored text.
    QByteArray &setProprietoryDocument(const QByteArray &raw);
    QByteArray proprietoryDocument() const;
    QByteArray &setProprietoryAttachment(const QByteArray &raw);
    QByteArray proprietoryAttachment() const;

    QString ActualReceiver;
    QByteArray ProprietoryDocument;
    QByteArray ProprietoryAttachment;
    CEDRefID InitialED;
};
