#include "transport/xmldriver.h"

#include "transport/xmlhandler.h"

#include <QScopeGuard>
#include <QXmlStreamReader>

namespace {

// Attributes of this namespace say how to check the document; they hold
// none of its content.
const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Texts of the stream reader that Qt's translations lack.
const struct
{
    const char *message;
    const char *text;
} kUntranslated[] = {
    {"Found second DTD token in Prolog.", "Повторное объявление типа документа."},
    {"Unexpected token type DTD in Body.", "Объявление типа документа не в начале документа."},
};

QString streamError(const QXmlStreamReader &xml)
{
    const QString message = xml.errorString();
    for (const auto &known : kUntranslated)
        if (message == QLatin1String(known.message))
            return QString::fromUtf8(known.text);
    return message;
}

} // namespace

QString xmlErrorText(qint64 line, qint64 column, const QString &message)
{
    return QStringLiteral("Ошибка синтаксического анализа XML в строке %1, символ %2:\n%3")
        .arg(line)
        .arg(column)
        .arg(message);
}

QString limitErrorText(qint64 line, qint64 column, const QString &message)
{
    return QStringLiteral("Документ не прочитан (строка %1, символ %2): %3").arg(line).arg(column).arg(message);
}

CXmlDriver::CXmlDriver(const CXmlLimits &limits)
    : m_limits(limits)
{
}

CXmlDriver::~CXmlDriver() = default;

bool CXmlDriver::parse(QIODevice *device, CXmlHandler *handler)
{
    m_error.clear();
    m_codec = nullptr;
    CXmlInput input(device, m_limits.inputSize);
    const bool started = input.start();
    m_codec = input.codec();
    handler->declaration(input.declaredEncoding());
    if (!started && input.failureLine() > 0)
        return failAt(handler, input.failure(), input.failureLine(), input.failureColumn());
    if (!started)
        return fail(handler, input.failure());

    m_depth = 0;
    m_elements = 0;
    // A stream reader of its own for each document: one stopped midway keeps
    // namespace declarations that clear() does not take back. It goes with
    // what it holds of the document, however the parse ends.
    m_xml.reset(new QXmlStreamReader(&input));
    const auto detach = qScopeGuard([this] { m_xml.reset(); });
    return finish(handler, input, run(handler));
}

// A fault in the input ends the text the stream reader sees, there: it has
// read the whole document, or stopped at a premature end. The column of
// such an end is that of the character that would come next.
bool CXmlDriver::finish(CXmlHandler *handler, const CXmlInput &input, bool parsed)
{
    if (!parsed && m_xml->error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return false;
    const qint64 line = m_xml->lineNumber();
    const qint64 next = m_xml->columnNumber() + 1;
    if (input.positioned())
        return failAt(handler, input.failure(), line, next);
    if (!input.failure().isEmpty())
        return fail(handler, input.failure());
    return parsed || failAt(handler, streamError(*m_xml), line, next);
}

// The tokens of the document, up to its end or the first fault or refusal.
// Faults of the stream reader other than a premature end are reported
// here; the caller reports that one, which may stem from the input.
bool CXmlDriver::run(CXmlHandler *handler)
{
    QXmlStreamReader &xml = *m_xml;
    for (;;) {
        bool accepted = true;
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString cap = capExceeded();
            if (!cap.isEmpty())
                return failAt(handler, cap, xml.lineNumber(), xml.columnNumber());
            fillAttributes();
            accepted = handler->startElement(name(xml.name()), m_attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            --m_depth;
            accepted = handler->endElement(name(xml.name()));
            break;
        case QXmlStreamReader::Characters:
            accepted = handler->characters(xml.text());
            break;
        case QXmlStreamReader::Comment:
            handler->comment();
            break;
        case QXmlStreamReader::ProcessingInstruction:
            handler->processingInstruction(xml.processingInstructionTarget().toString());
            break;
        case QXmlStreamReader::EntityReference:
            return failAt(handler, QStringLiteral("сущность &%1; не читается").arg(xml.name()),
                          xml.lineNumber(), xml.columnNumber());
        case QXmlStreamReader::EndDocument:
            return true;
        case QXmlStreamReader::Invalid:
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return false;
            return failAt(handler, streamError(xml), xml.lineNumber(), xml.columnNumber());
        default:
            break;
        }
        if (!accepted) {
            const QString reason = handler->errorString();
            if (reason.isEmpty())
                return false;
            if (handler->atLimit())
                return fail(handler, limitErrorText(xml.lineNumber(), xml.columnNumber(), reason));
            return failAt(handler, reason, xml.lineNumber(), xml.columnNumber());
        }
    }
}

// Why the start tag just read goes past a cap; empty when it does not.
QString CXmlDriver::capExceeded()
{
    if (++m_depth > kMaxElementDepth)
        return QStringLiteral("вложенность элементов больше %1").arg(kMaxElementDepth);
    if (++m_elements > m_limits.elements)
        return QStringLiteral("число элементов документа больше %1").arg(m_limits.elements);
    m_namespaces[m_depth] = m_namespaces[m_depth - 1] + m_xml->namespaceDeclarations().size();
    if (m_namespaces[m_depth] > kMaxNamespaces)
        return QStringLiteral("число объявлений пространств имён в области действия элемента больше %1")
            .arg(kMaxNamespaces);
    return QString();
}

void CXmlDriver::fillAttributes()
{
    m_attributes.clear();
    const QXmlStreamAttributes attributes = m_xml->attributes();
    for (const QXmlStreamAttribute &attribute : attributes) {
        // Most have no namespace, which is cheap to see.
        const QStringRef ns = attribute.namespaceUri();
        m_attributes.append(name(attribute.name()), value(attribute.value()), ns.isEmpty() || ns != kXsiNamespace);
    }
}

// Names repeat throughout a document: each is made a string once.
QString CXmlDriver::name(const QStringRef &text)
{
    return shared(m_names, text);
}

// So do short values (dates, codes, bank identifiers): the nodes share
// one string of each as long as it recurs, which saves memory and time.
QString CXmlDriver::value(const QStringRef &text)
{
    return text.isEmpty() || text.size() > kShortValue ? text.toString() : shared(m_values, text);
}

QString CXmlDriver::shared(QString (&cache)[kSlots], const QStringRef &text)
{
    QString &slot = cache[qHash(text) % kSlots];
    if (slot != text)
        slot = text.toString();
    return slot;
}

bool CXmlDriver::fail(CXmlHandler *handler, const QString &text)
{
    m_error = text;
    handler->error(text);
    return false;
}

bool CXmlDriver::failAt(CXmlHandler *handler, const QString &message, qint64 line, qint64 column)
{
    return fail(handler, xmlErrorText(line, column, message));
}
