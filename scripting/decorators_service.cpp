#include "scripting/decorators_service.h"

#include "model/editedbytes.h"
#include "model/node.h"
#include "model/savefile.h"

#include <new>
#include <stdexcept>

namespace {

// Text that is not Base64 is refused (ValueError) and nothing is stored:
// the file would fail its schema and print what a lenient decoder makes
// of it.
QByteArray base64Value(const QString &value, const char *name)
{
    const QString fault = base64Fault(value);
    if (!fault.isEmpty())
        throw std::invalid_argument(QStringLiteral("%1: текст не Base64 (%2); значение не изменено.")
                                        .arg(QLatin1String(name), fault)
                                        .toStdString());
    return value.toUtf8();
}

} // namespace

QString CED501Wrapper::py_get_ProprietoryDocument(CED501 *o)
{
    return textOfBytes(o->codec(), o->proprietoryDocument());
}

void CED501Wrapper::py_set_ProprietoryDocument(CED501 *o, const QString &value)
{
    setText(o, value, &CED501::proprietoryDocument, &CED501::setProprietoryDocument, "ProprietoryDocument");
}

QString CED501Wrapper::py_get_ProprietoryAttachment(CED501 *o)
{
    return textOfBytes(o->codec(), o->proprietoryAttachment());
}

void CED501Wrapper::py_set_ProprietoryAttachment(CED501 *o, const QString &value)
{
    setText(o, value, &CED501::proprietoryAttachment, &CED501::setProprietoryAttachment, "ProprietoryAttachment");
}

// The message holds each Base64 text as the UTF-8 bytes of the element's
// text, so any text a file held comes back as it was read.
QString CED501Wrapper::py_get_ProprietoryDocumentBase64(CED501 *o)
{
    return QString::fromUtf8(o->ProprietoryDocument);
}

void CED501Wrapper::py_set_ProprietoryDocumentBase64(CED501 *o, const QString &value)
{
    o->ProprietoryDocument = base64Value(value, "ProprietoryDocumentBase64");
}

QString CED501Wrapper::py_get_ProprietoryAttachmentBase64(CED501 *o)
{
    return QString::fromUtf8(o->ProprietoryAttachment);
}

void CED501Wrapper::py_set_ProprietoryAttachmentBase64(CED501 *o, const QString &value)
{
    o->ProprietoryAttachment = base64Value(value, "ProprietoryAttachmentBase64");
}

// The text is stored as bytes that read back as it, as the tree editor
// stores a document: the text left as it was keeps its bytes, also those
// that are no text of the codec, and a text set as it was keeps its Base64
// text too. A text that cannot be stored so raises ValueError, a character
// the codec lacks is named on the console; either leaves the content as it
// was.
void CED501Wrapper::setText(CED501 *o, const QString &value, Content content, SetContent set, const char *name)
{
    const QByteArray bytes = (o->*content)();
    const QString opened = textOfBytes(o->codec(), bytes);
    if (value == opened)
        return;
    QByteArray edited;
    QString why;
    bool lacking = false;
    if (editedBytes(o->codec(), bytes, opened, value, &edited, &why, &lacking)) {
        (o->*set)(edited);
        return;
    }
    const QString refusal = QStringLiteral("%1 не изменён. %2.").arg(QLatin1String(name), why);
    if (!lacking)
        throw std::invalid_argument(refusal.toStdString());
    scriptWarning(refusal);
}

bool CED501Wrapper::loadAttachment(CED501 *o, const QString &filename)
{
    if (!usableFileName(filename))
        return false;
    QString error;
    try {
        QByteArray content;
        if (readAttachmentFile(filename, &content, &error)) {
            o->setProprietoryAttachment(content);
            return true;
        }
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("недостаточно памяти для вложения");
    }
    scriptWarning(QStringLiteral("Файл \"%1\" не прочитан: %2. Вложение не изменено.").arg(filename, error));
    return false;
}

bool CED501Wrapper::saveAttachment(CED501 *o, const QString &filename)
{
    if (!usableFileName(filename))
        return false;
    // A write that fails leaves the file as it was.
    QString error;
    if (saveBytes(filename, o->proprietoryAttachment(), &error))
        return true;
    scriptWarning(QStringLiteral("Файл \"%1\" не записан. %2").arg(filename, error));
    return false;
}
