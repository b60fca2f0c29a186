#include "messages/service/ed501.h"

#include "model/templates.h"

#include <QTextCodec>

namespace {

const QString kDocument = QStringLiteral("ProprietoryDocument");
const QString kAttachment = QStringLiteral("ProprietoryAttachment");

// The rows of the form that take the document and the attachment.
const int kDocumentLine = 7;
const int kAttachmentLine = 10;

// The print form shows no more of a content than this.
const int kShownBytes = 64 * 1024;

const CAttr<CED501> kAttrs[] = {
    {"ActualReceiver", &CED501::ActualReceiver, Write::Always},
};

// Base64 text is ASCII: it goes between bytes and characters one to one,
// whatever the locale, zero bytes included.
QString base64Text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// Line feeds stay, tabs become blanks and other control characters dots,
// so that binary content cannot disturb the view or the printer. Carriage
// returns are left to the print engine, which drops them.
QString printable(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control)
            c = QLatin1Char('.');
    }
    return text;
}

} // namespace

CED501::CED501()
{
    nodeName = QStringLiteral("ED501");
    InitialED.nodeName = QStringLiteral("InitialED");
}

void CED501::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    if (name == kDocument) {
        ProprietoryDocument = attributes.value(name).toLatin1();
    } else if (name == kAttachment) {
        ProprietoryAttachment = attributes.value(name).toLatin1();
    } else {
        readNode<CEDRefID>(*this, name, attributes, kAttrs);
    }
}

CNode *CED501::getChild(const QString &name)
{
    if (name == kDocument || name == kAttachment)
        return this;
    return childOf(*this, name, {&InitialED});
}

bool CED501::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    openMessage(*this, writer, ns, HeaderKind::Triple);
    writeAttrs(*this, writer, kAttrs);
    writer->writeTextElement(ns, kDocument, base64Text(ProprietoryDocument));
    writeTextElementOpt(writer, ns, kAttachment, base64Text(ProprietoryAttachment));
    return closeMessage(writer, ns, {&InitialED});
}

bool CED501::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QByteArray &CED501::setProprietoryDocument(const QByteArray &raw)
{
    return ProprietoryDocument = raw.toBase64();
}

QByteArray CED501::proprietoryDocument() const
{
    return QByteArray::fromBase64(ProprietoryDocument);
}

QByteArray &CED501::setProprietoryAttachment(const QByteArray &raw)
{
    return ProprietoryAttachment = raw.toBase64();
}

QByteArray CED501::proprietoryAttachment() const
{
    return QByteArray::fromBase64(ProprietoryAttachment);
}

QString CED501::shownContent(const QByteArray &base64) const
{
    const QByteArray content = QByteArray::fromBase64(base64);
    QTextCodec *textCodec = codec() ? codec() : QTextCodec::codecForName("UTF-8");
    QString text = printable(textCodec->toUnicode(content.left(kShownBytes)));
    if (content.size() > kShownBytes)
        text += QStringLiteral("\n[Не показано байт: %1 из %2]")
                    .arg(content.size() - kShownBytes)
                    .arg(content.size());
    return text;
}

QString CED501::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED501());
    report.setValue(QStringLiteral("ActualReceiver"), ActualReceiver);
    report.setWordWrap(true);
    report.setBlock(kDocumentLine, 1);
    report.setValue(kDocument, shownContent(ProprietoryDocument), true);
    report.setBlock(kAttachmentLine, 1);
    report.setValue(kAttachment, shownContent(ProprietoryAttachment), true);
    report.resetBlock();
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    return report.text();
}
