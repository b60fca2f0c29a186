#pragma once

#include "messages/service/service.h"

#include <QByteArray>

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

private:
    // Decoded content as the print form shows it.
    QString shownContent(const QByteArray &base64) const;
};
