#pragma once

#include "messages/service/service.h"

// Inquiry about a payment message or packet.
class CED202 : public CESID
{
public:
    CED202();
    SERVICE_MESSAGE_IO

    QString EDInquiryCode;
    CEDRefID EDRefID;
};

// The form of ED202 and ED204: the code through its dictionary in "#2" and
// the payment's identification in "#3" to "#5".
QString inquiryForm(CED &message, const QByteArray &templateText, const QString &codeName,
                    const QString &code, const CEDRefID &ref);
