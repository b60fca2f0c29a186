/*
 * Wraps the listed messages in QObjects whose slots come mostly from DECORATE_LIFE, DECORATE_TEXT
 * and DECORATE_ELEMENT. Most derive from CESIDWrapper; CED240, CED242, CED501 and CED999 derive
 * from CEDWrapper, and CED219 from CESIDWithPartInfoWrapper. Lists are filled only by append slots
 * that store copies, so the script's objects stay its own. DECORATE_DETAIL_LISTS serves ED243 and
 * ED244 through their detail elements and serves the detail elements themselves. CED501Wrapper's
 * document and attachment slots are defined in scripting/decorators_service.cpp: setText keeps the
 * bytes of unchanged text, and base64Value checks Base64 text before storing it.
 */
#pragma once

// Decorators of the control, status, information and statement messages,
// with the elements only they use.

#include "messages/payment/ed113.h"
#include "messages/payment/ed114.h"
#include "messages/service/ed201.h"
#include "messages/service/ed202.h"
#include "messages/service/ed203.h"
#include "messages/service/ed204.h"
#include "messages/service/ed205.h"
#include "messages/service/ed208.h"
#include "messages/service/ed218.h"
#include "messages/service/ed219.h"
#include "messages/service/ed220.h"
#include "messages/service/ed240.h"
#include "messages/service/ed242.h"
#include "messages/service/ed243.h"
#include "messages/service/ed244.h"
#include "messages/service/ed273.h"
#include "messages/service/ed274.h"
#include "messages/service/ed275.h"
#include "messages/service/ed276.h"
#include "messages/service/ed499.h"
#include "messages/service/ed501.h"
#include "messages/service/ed999.h"
#include "messages/statement/ed206.h"
#include "messages/statement/ed209.h"
#include "messages/statement/ed210.h"
#include "messages/statement/ed222.h"
#include "scripting/decorators_base.h"

// The appends of the request and answer details, on a message's detail
// element or on a detail element itself: copies of a field entry and of a
// register record (with copies of its fields) join the element's lists and
// take their element names.
#define DECORATE_DETAIL_LISTS(X, info)                                                             \
    void append(X *o, CFieldInfo *field)                                                           \
    {                                                                                              \
        (info).appendFieldInfo(new CFieldInfo(givenItem(field)));                                  \
    }                                                                                              \
    void append(X *o, CEDReestrInfo *reestr)                                                       \
    {                                                                                              \
        (info).appendReestrInfo(new CEDReestrInfo(givenItem(reestr)));                             \
    }

// Text fields for the control code, time and diagnostics, plus a CEDRefID nested as EDRefID.
class CED201Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED201)
    DECORATE_TEXT(CED201, CtrlCode)
    DECORATE_TEXT(CED201, CtrlTime)
    DECORATE_TEXT(CED201, Annotation)
    DECORATE_TEXT(CED201, ErrorDiagnostic)
    DECORATE_TEXT(CED201, MsgID)
    DECORATE_ELEMENT(CED201, CEDRefID, EDRefID)
};

// Only EDInquiryCode and the EDRefID reference besides the lifetime slots.
class CED202Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED202)
    DECORATE_TEXT(CED202, EDInquiryCode)
    DECORATE_ELEMENT(CED202, CEDRefID, EDRefID)
};

// Its EDQueryMask is a CEDQueryMask, whose wrapper is near the end of this header.
class CED203Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED203)
    DECORATE_TEXT(CED203, Acc)
    DECORATE_TEXT(CED203, StatusCode)
    DECORATE_TEXT(CED203, GroupInquiryCode)
    DECORATE_ELEMENT(CED203, CEDQueryMask, EDQueryMask)
};

class CED204Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED204)
    DECORATE_TEXT(CED204, Code)
    DECORATE_ELEMENT(CED204, CEDRefID, EDRefID)
};

// Holds two CEDRefID elements, InitialED and EDRefID, each set through its own slot.
class CED205Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED205)
    DECORATE_TEXT(CED205, StatusStateCode)
    DECORATE_TEXT(CED205, Balance)
    DECORATE_TEXT(CED205, CtrlCode)
    DECORATE_TEXT(CED205, CtrlTime)
    DECORATE_TEXT(CED205, SessionID)
    DECORATE_TEXT(CED205, Annotation)
    DECORATE_TEXT(CED205, ErrorDiagnostic)
    DECORATE_ELEMENT(CED205, CEDRefID, InitialED)
    DECORATE_ELEMENT(CED205, CEDRefID, EDRefID)
};

// One of the messages a CPacketESID accepts, as listed in PACKET_ESID_ITEMS. It nests both an
// AccDoc and an EDRefID.
class CED206Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED206)
    DECORATE_TEXT(CED206, Acc)
    DECORATE_TEXT(CED206, BICCorr)
    DECORATE_TEXT(CED206, Sum)
    DECORATE_TEXT(CED206, TransDate)
    DECORATE_TEXT(CED206, TransTime)
    DECORATE_TEXT(CED206, CorrAcc)
    DECORATE_TEXT(CED206, DC)
    DECORATE_TEXT(CED206, VDKCode)
    DECORATE_TEXT(CED206, PaytKind)
    DECORATE_TEXT(CED206, ActualReceiver)
    DECORATE_TEXT(CED206, SessionID)
    DECORATE_ELEMENT(CED206, CAccDocRefID, AccDoc)
    DECORATE_ELEMENT(CED206, CEDRefID, EDRefID)
};

// Accepted by CPacketEID, as listed in PACKET_EID_ITEMS, together with ED243, ED244 and ED273 to
// ED276.
class CED208Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED208)
    DECORATE_TEXT(CED208, ResultCode)
    DECORATE_TEXT(CED208, CtrlCode)
    DECORATE_TEXT(CED208, Annotation)
    DECORATE_ELEMENT(CED208, CEDRefID, EDRefID)
};

class CED209Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED209)
    DECORATE_TEXT(CED209, OperatingModeCode)
    DECORATE_TEXT(CED209, BeginDate)
    DECORATE_TEXT(CED209, EndDate)
    DECORATE_TEXT(CED209, BIC)
    DECORATE_TEXT(CED209, UIS)
    DECORATE_TEXT(CED209, Acc)
    DECORATE_TEXT(CED209, StoppageReason)
    DECORATE_TEXT(CED209, Annotation)
    DECORATE_ELEMENT(CED209, CEDRefID, InitialED)
};

// Text fields only: the request, its date, the time range, the account and the session.
class CED210Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED210)
    DECORATE_TEXT(CED210, AbstractRequest)
    DECORATE_TEXT(CED210, AbstractDate)
    DECORATE_TEXT(CED210, BeginTime)
    DECORATE_TEXT(CED210, EndTime)
    DECORATE_TEXT(CED210, Acc)
    DECORATE_TEXT(CED210, SessionID)
};

class CED218Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED218)
    DECORATE_TEXT(CED218, ReportID)
    DECORATE_TEXT(CED218, ReportDate)
    DECORATE_TEXT(CED218, MakingStatusCode)
};

// The only wrapper here based on CESIDWithPartInfoWrapper, so an ED219 also has that wrapper's
// slots.
class CED219Wrapper : public CESIDWithPartInfoWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED219)
    DECORATE_TEXT(CED219, ReportID)
    DECORATE_TEXT(CED219, ReportDate)
    DECORATE_TEXT(CED219, ReportContent)
};

class CED220Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED220)
    DECORATE_TEXT(CED220, InquiryPeriodCode)
    DECORATE_TEXT(CED220, EDTypeCode)
};

// Cash-document fields and a Sum, with a CEDRefID nested as EDRefID.
class CED222Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED222)
    DECORATE_TEXT(CED222, BIC)
    DECORATE_TEXT(CED222, CashDocNo)
    DECORATE_TEXT(CED222, CashDocDate)
    DECORATE_TEXT(CED222, CashAcc)
    DECORATE_TEXT(CED222, CashDC)
    DECORATE_TEXT(CED222, Sum)
    DECORATE_TEXT(CED222, CorrAcc)
    DECORATE_TEXT(CED222, SessionID)
    DECORATE_ELEMENT(CED222, CEDRefID, EDRefID)
};

// Like CED242, CED501 and CED999, it derives from CEDWrapper, and it appears in none of the packet
// lists of decorators_packets.h.
class CED240Wrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED240)
    DECORATE_TEXT(CED240, ExchangeTypeCode)
    DECORATE_TEXT(CED240, EDTypeNo)
    DECORATE_TEXT(CED240, SessionID)
    DECORATE_TEXT(CED240, InquiryDate)
    DECORATE_TEXT(CED240, ARMNo)
};

class CED242Wrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED242)
    DECORATE_TEXT(CED242, RepeatReceptInqCode)
    DECORATE_TEXT(CED242, EDTypeNo)
    DECORATE_TEXT(CED242, SystemCode)
    DECORATE_TEXT(CED242, SessionID)
    DECORATE_TEXT(CED242, ARMNo)
    DECORATE_ELEMENT(CED242, CEDRefID, EDRefID)
};

// Besides the EDDefineRequestInfo element, DECORATE_DETAIL_LISTS gives the message two append
// slots. They add copies of field entries and of register records to that element's lists, so a
// script fills them from the message itself.
class CED243Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED243)
    DECORATE_TEXT(CED243, EDDefineRequestCode)
    DECORATE_ELEMENT(CED243, CEDRefID, OriginalEPD)
    DECORATE_ELEMENT(CED243, CEDDefineRequestInfo, EDDefineRequestInfo)
    DECORATE_DETAIL_LISTS(CED243, o->EDDefineRequestInfo)
};

// Same pattern as CED243, with the lists held by EDDefineAnswerInfo.
class CED244Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED244)
    DECORATE_TEXT(CED244, EDDefineRequestCode)
    DECORATE_TEXT(CED244, EDDefineAnswerCode)
    DECORATE_ELEMENT(CED244, CEDRefID, OriginalEPD)
    DECORATE_ELEMENT(CED244, CEDDefineAnswerInfo, EDDefineAnswerInfo)
    DECORATE_ELEMENT(CED244, CEDRefID, InitialED)
    DECORATE_DETAIL_LISTS(CED244, o->EDDefineAnswerInfo)
};

// Has no text fields. Its content is a list of documents, emptied by clear and built only by the
// two appends below.
class CED273Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED273)
    void clear(CED273 *o) { o->clear(); }
    // Copies of the documents; the script keeps its own.
    void append(CED273 *o, CED113 *epd) { o->appendDocument(&givenItem(epd)); }
    // One overload per document class the list takes, so only an ED113 or an ED114 can be
    // appended.
    void append(CED273 *o, CED114 *epd) { o->appendDocument(&givenItem(epd)); }
};

class CED274Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED274)
    DECORATE_TEXT(CED274, InfoCode)
    DECORATE_TEXT(CED274, SumPT)
    DECORATE_TEXT(CED274, AcptSum)
    DECORATE_TEXT(CED274, AcptDate)
    DECORATE_TEXT(CED274, Annotation)
    DECORATE_ELEMENT(CED274, CEDRefID, InitialED)
    DECORATE_ELEMENT(CED274, CEDRefID, EDRefID)
};

// Payer and payee are flat fields here (PersonalAcc, BIC and CorrespAcc each), not nested
// CCustomerRU elements.
class CED275Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED275)
    DECORATE_TEXT(CED275, TransKind)
    DECORATE_TEXT(CED275, Sum)
    DECORATE_TEXT(CED275, PayerPersonalAcc)
    DECORATE_TEXT(CED275, PayerBIC)
    DECORATE_TEXT(CED275, PayerCorrespAcc)
    DECORATE_TEXT(CED275, PayeePersonalAcc)
    DECORATE_TEXT(CED275, PayeeBIC)
    DECORATE_TEXT(CED275, PayeeCorrespAcc)
    DECORATE_ELEMENT(CED275, CEDRefID, EDRefID)
};

class CED276Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED276)
    DECORATE_TEXT(CED276, InfoCode)
    DECORATE_ELEMENT(CED276, CEDRefID, InitialED)
    DECORATE_ELEMENT(CED276, CEDRefID, EDRefID)
};

// Only the lifetime slots and whatever CESIDWrapper provides.
class CED499Wrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED499)

};

// Mixes macro slots with hand-written ones. The document and the attachment each have a codec text
// form, set through setText, and a Base64 form, set through base64Value. loadAttachment and
// saveAttachment move the attachment's bytes to and from a file.
class CED501Wrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED501)
    DECORATE_TEXT(CED501, ActualReceiver)
    // The document and the attachment as text in the message's codec; a
    // set keeps the bytes of the text it leaves as it was.
    QString py_get_ProprietoryDocument(CED501 *o);
    // Returns at once when the new text equals the text read now, so assigning back what was read
    // leaves every byte as it was.
    void py_set_ProprietoryDocument(CED501 *o, const QString &value);
    QString py_get_ProprietoryAttachment(CED501 *o);
    void py_set_ProprietoryAttachment(CED501 *o, const QString &value);
    // The attachment's bytes from and to a file.
    // False (and a line on standard error) when the file was not read or written.
    bool loadAttachment(CED501 *o, const QString &filename);
    // loadAttachment replaces the attachment only after readAttachmentFile succeeds, and a memory
    // shortage while reading is reported like a read error. saveAttachment writes the stored
    // bytes, not the codec text.
    bool saveAttachment(CED501 *o, const QString &filename);
    DECORATE_ELEMENT(CED501, CEDRefID, InitialED)
    // Their Base64 text as the file holds it, read and set unchanged: the
    // contents keep every byte, whatever the codec makes of them. Text that
    // is not Base64 (white space aside) is refused with ValueError.
    QString py_get_ProprietoryDocumentBase64(CED501 *o);
    // After the check, the stored bytes are the UTF-8 of the given text, so the getter returns
    // exactly what was set.
    void py_set_ProprietoryDocumentBase64(CED501 *o, const QString &value);
    QString py_get_ProprietoryAttachmentBase64(CED501 *o);
    void py_set_ProprietoryAttachmentBase64(CED501 *o, const QString &value);

private:
    using Content = QByteArray (CED501::*)() const;
    using SetContent = QByteArray &(CED501::*)(const QByteArray &);
    // Shared by both text setters. content and set are member pointers to the getter and setter of
    // one part, and name heads the refusal message. When editedBytes cannot store the text, a
    // character the codec lacks only gives a warning, while any other reason raises
    // invalid_argument. In both cases nothing is stored.
    static void setText(CED501 *o, const QString &value, Content content, SetContent set, const char *name);
};

class CED999Wrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED999)

};

// The ED203 query mask, with PayerBIC, PayerPersonalAcc, Sum and PayeePersonalAcc.
class CEDQueryMaskWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CEDQueryMask)
    DECORATE_TEXT(CEDQueryMask, PayerBIC)
    DECORATE_TEXT(CEDQueryMask, PayerPersonalAcc)
    DECORATE_TEXT(CEDQueryMask, Sum)
    DECORATE_TEXT(CEDQueryMask, PayeePersonalAcc)
};

// Writes its lifetime slots by hand instead of using DECORATE_LIFE, because a CFieldInfo is built
// from the element name of the list it will join.
class CFieldInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    // A field entry of a list ("EDFieldList" or "EDReestrFieldList").
    CFieldInfo *new_CFieldInfo(const QString &name) { return new CFieldInfo(name); }
    // Deletes only the script's own entry. Appends store copies made by the copy constructor, so
    // an entry already appended can still be deleted.
    void delete_CFieldInfo(CFieldInfo *o) { delete o; }
    DECORATE_TEXT(CFieldInfo, FieldNo)
    DECORATE_TEXT(CFieldInfo, FieldValue)
};

// A register record with a TransactionID and its own list of field entries. The detail appends
// store a copy of the record, with copies of its fields.
class CEDReestrInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CEDReestrInfo)
    DECORATE_TEXT(CEDReestrInfo, TransactionID)
    void append(CEDReestrInfo *o, CFieldInfo *reestr)
    {
        // Copies the entry, so later changes to the script's object do not reach the record.
        o->appendFieldInfo(new CFieldInfo(givenItem(reestr)));
    }
};

// Applies DECORATE_DETAIL_LISTS to the element itself (*o), so the same appends that CED243Wrapper
// offers work on a standalone request element.
class CEDDefineRequestInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CEDDefineRequestInfo)
    DECORATE_TEXT(CEDDefineRequestInfo, AccDocDate)
    DECORATE_TEXT(CEDDefineRequestInfo, AccDocNo)
    DECORATE_TEXT(CEDDefineRequestInfo, PayerAcc)
    DECORATE_TEXT(CEDDefineRequestInfo, PayeeAcc)
    DECORATE_TEXT(CEDDefineRequestInfo, Sum)
    DECORATE_TEXT(CEDDefineRequestInfo, PayerName)
    DECORATE_TEXT(CEDDefineRequestInfo, PayeeName)
    DECORATE_TEXT(CEDDefineRequestInfo, EDDefineRequestText)
    DECORATE_DETAIL_LISTS(CEDDefineRequestInfo, *o)
};

// Same pattern as the request element, for the answer element that ED244 nests.
class CEDDefineAnswerInfoWrapper : public QObject
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CEDDefineAnswerInfo)
    DECORATE_TEXT(CEDDefineAnswerInfo, AccDocDate)
    DECORATE_TEXT(CEDDefineAnswerInfo, AccDocNo)
    DECORATE_TEXT(CEDDefineAnswerInfo, PayerAcc)
    DECORATE_TEXT(CEDDefineAnswerInfo, PayeeAcc)
    DECORATE_TEXT(CEDDefineAnswerInfo, PayerINN)
    DECORATE_TEXT(CEDDefineAnswerInfo, PayeeINN)
    DECORATE_TEXT(CEDDefineAnswerInfo, Sum)
    DECORATE_TEXT(CEDDefineAnswerInfo, EnterDate)
    DECORATE_TEXT(CEDDefineAnswerInfo, PayeeCorrAcc)
    DECORATE_TEXT(CEDDefineAnswerInfo, PayeeBIC)
    DECORATE_TEXT(CEDDefineAnswerInfo, PayerLongName)
    DECORATE_TEXT(CEDDefineAnswerInfo, PayeeLongName)
    DECORATE_TEXT(CEDDefineAnswerInfo, Purpose)
    DECORATE_TEXT(CEDDefineAnswerInfo, Address)
    DECORATE_TEXT(CEDDefineAnswerInfo, EDDefineAnswerText)
    DECORATE_DETAIL_LISTS(CEDDefineAnswerInfo, *o)
};
