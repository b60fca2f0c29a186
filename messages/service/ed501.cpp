#include "messages/service/ed501.h"

#include "model/editedbytes.h"
#include "model/regularfile.h"
#include "model/templates.h"

#include <QTextCodec>

namespace {

const char kDocumentName[] = "ProprietoryDocument";
const QString kDocument = QLatin1String(kDocumentName);
const QString kAttachment = QStringLiteral("ProprietoryAttachment");

// The print form shows no more of a content than this.
const int kShownBytes = 64 * 1024;

const CAttr<CED501> kAttrs[] = {
    {"ActualReceiver", &CED501::ActualReceiver, Write::Always},
};

// The element text is kept as UTF-8 bytes, whatever the locale: Base64 text
// (ASCII) stays byte for byte, and text that is not Base64 is written back
// as it was read. The whole array counts, zero bytes included.
QByteArray storedText(const QString &text)
{
    return text.toUtf8();
}

void writeContent(QXmlStreamWriter *writer, const QString &ns, const QString &name, const QByteArray &text,
                  Write rule)
{
    if (rule == Write::Always || !text.isEmpty() || writeEmptyValues)
        writeUtf8TextElement(writer, ns, name, text);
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

bool isBase64Digit(uint c)
{
    return c != '=' && isBase64Char(c);
}

// The Base64 digits of a text: how many, and where the first `needed` of
// them end (at the end of the text when there are fewer).
template <class Text>
qint64 countDigits(Text text, qint64 needed, qsizetype *headEnd)
{
    qint64 count = 0;
    *headEnd = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isBase64Digit(text.at(i).unicode()) && ++count == needed)
            *headEnd = i + 1;
    }
    return count;
}

// Only the bytes shown are decoded. The decoder passes over what is not a
// Base64 digit ('=' included), and every four digits make three bytes.
qint64 headDigits(int limit)
{
    return (qint64(limit) + 2) / 3 * 4;
}

// The text of head (Base64) as shown, with a note of the bytes of all the
// digits that are not shown.
QString shownHead(const QByteArray &head, qint64 digits, QTextCodec *codec, int limit)
{
    const qint64 size = digits * 3 / 4;
    QTextCodec *textCodec = codec ? codec : QTextCodec::codecForName("UTF-8");
    QString text = printable(textOfBytes(textCodec, QByteArray::fromBase64(head).left(limit)));
    if (size > limit)
        text += QStringLiteral("\n[Не показано байт: %1 из %2]").arg(size - limit).arg(size);
    return text;
}

} // namespace

bool readAttachmentFile(const QString &fileName, QByteArray *content, QString *error)
{
    CRegularFile file(fileName);
    if (file.open(QIODevice::ReadOnly) && file.readWhole(kMaxAttachmentSize, content))
        return true;
    *error = file.errorString();
    return false;
}

CED501::CED501()
{
    nodeName = QStringLiteral("ED501");
    InitialED.nodeName = QStringLiteral("InitialED");
}

void CED501::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    if (name == kDocument) {
        ProprietoryDocument = storedText(attributes.value(name));
        setAbsent(kDocumentName, false);
    } else if (name == kAttachment) {
        ProprietoryAttachment = storedText(attributes.value(name));
    } else {
        readNode<CEDRefID>(*this, name, attributes, kAttrs);
        setAbsent(kDocumentName, true);
    }
}

CNode *CED501::getChild(const QString &name)
{
    if (name == kDocument || name == kAttachment)
        return this;
    return childOf(*this, name, kNone, {&InitialED});
}

bool CED501::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    openMessage(*this, writer, ns, HeaderKind::Triple);
    writeAttrs(*this, writer, kAttrs);
    writeContent(writer, ns, kDocument, ProprietoryDocument, isAbsent(kDocumentName) ? Write::Optional : Write::Always);
    writeContent(writer, ns, kAttachment, ProprietoryAttachment, Write::Optional);
    writeMember(*this, InitialED, writer, ns);
    writer->writeEndElement();
    return true;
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

QString shownContent(const QByteArray &base64, QTextCodec *codec, int limit)
{
    qsizetype headEnd = 0;
    const qint64 digits = countDigits(QLatin1String(base64.constData(), base64.size()), headDigits(limit), &headEnd);
    return shownHead(base64.left(int(headEnd)), digits, codec, limit);
}

QString shownContent(QStringView base64, QTextCodec *codec, int limit)
{
    qsizetype headEnd = 0;
    const qint64 digits = countDigits(base64, headDigits(limit), &headEnd);
    return shownHead(base64.left(headEnd).toLatin1(), digits, codec, limit);
}

QString CED501::printForm()
{
    return serviceForm(*this, kPrintFormED501(),
                       QList<CPrintBox>{
                           {"ActualReceiver", ActualReceiver},
                           {kDocument, shownContent(ProprietoryDocument, codec(), kShownBytes), true},
                           {kAttachment, shownContent(ProprietoryAttachment, codec(), kShownBytes), true},
                       } + refBoxes(QStringLiteral("InitialED"), InitialED));
}
