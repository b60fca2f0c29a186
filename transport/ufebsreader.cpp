#include "transport/ufebsreader.h"

#include "model/node.h"
#include "transport/envelope.h"
#include "transport/ufebshandler.h"

#include <QBuffer>
#include <QFile>
#include <QTextCodec>
#include <QXmlSimpleReader>

namespace {

// How many wrappers one read unwraps, one inside the other.
const int kMaxUnwrapDepth = 4;

// The signature envelope that carries a wrapper's content, or nullptr for
// a root that is no wrapper.
const CSigEnvelope *contentCarrier(CNode *root)
{
    if (root->nodeName == QLatin1String("Envelope")) {
        const auto *envelope = dynamic_cast<CEnvelope *>(root);
        return envelope ? &envelope->Body.SigEnvelope : nullptr;
    }
    if (root->nodeName == QLatin1String("SigEnvelope"))
        return dynamic_cast<CSigEnvelope *>(root);
    return nullptr;
}

QString unwrapError(const QString &name, const QString &reason)
{
    // The "o" after the line break is a Latin letter.
    QString text = QStringLiteral("Ошибка извлечения ЭС из конверта ") + name
                   + QStringLiteral(":\noшибка декодирования base64 или распаковки содержания конверта");
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}

// The input as text, in the declared encoding (UTF-8 when Qt lacks it).
QString decodedText(const QByteArray &bytes, const QString &encoding)
{
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    return codec ? codec->toUnicode(bytes) : QString::fromUtf8(bytes);
}

} // namespace

CUfebsReader::CUfebsReader(bool reportErrors)
    : parser(new CUfebsParser), reportErrors(reportErrors)
{
}

CUfebsReader::CUfebsReader(const QString &fileName, bool reportErrors)
    : CUfebsReader(reportErrors)
{
    CUfebsReader::setFile(fileName);
}

CUfebsReader::CUfebsReader(QByteArray *data, bool reportErrors)
    : CUfebsReader(reportErrors)
{
    CUfebsReader::setData(data);
}

CUfebsReader::~CUfebsReader() = default;

void CUfebsReader::setFile(const QString &fileName)
{
    device.reset(new QFile(fileName));
}

void CUfebsReader::setData(QByteArray *data)
{
    device.reset(new QBuffer(data));
}

QByteArray readTextInput(QIODevice *device)
{
    if (!device->open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = device->readAll();
    device->close();
    // Line ends as a text-mode read gives them; the SAX input source would
    // keep CR characters. Two-byte encodings (BOM first) are left alone.
    const bool wide = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff");
    if (!wide)
        bytes.replace('\r', QByteArray());
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

bool loadNode(CNode *node, QIODevice *device)
{
    const QByteArray bytes = readTextInput(device);
    if (bytes.isNull())
        return false;
    QXmlInputSource source;
    source.setData(bytes);
    CUfebsHandler handler(node);
    QXmlSimpleReader parser;
    parser.setContentHandler(&handler);
    parser.parse(&source);
    return true;
}

QByteArray CUfebsReader::readInput()
{
    if (!device)
        return QByteArray();
    const QByteArray bytes = readTextInput(device.get());
    if (bytes.isNull()) {
        const auto *file = qobject_cast<QFile *>(device.get());
        errorText = QStringLiteral("Не удалось открыть файл %1:\n%2")
                        .arg(file ? file->fileName() : QString(), device->errorString());
    }
    return bytes;
}

CNode *CUfebsReader::read(bool unwrap)
{
    errorText.clear();
    CNode *root = parse();
    for (int depth = 0; root && unwrap; ++depth) {
        const CSigEnvelope *carrier = contentCarrier(root);
        if (!carrier)
            break;
        const QString name = root->nodeName;
        QString reason = QStringLiteral("вложенность конвертов больше %1").arg(kMaxUnwrapDepth);
        const QByteArray content = depth < kMaxUnwrapDepth ? carrier->object(&reason) : QByteArray();
        delete root;
        if (content.isEmpty()) {
            errorText = unwrapError(name, reason);
            return nullptr;
        }
        // The buffer of the next read points here, so the bytes stay alive.
        unwrapped = content;
        setData(&unwrapped);
        root = parse();
    }
    return root;
}

CNode *CUfebsReader::parse()
{
    const QByteArray bytes = readInput();
    if (bytes.isNull())
        return nullptr;

    // The parser decodes the bytes chunk by chunk; the whole text is only
    // decoded when a failed parse needs it for rawData.
    QByteArray input = bytes;
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    QXmlInputSource source(&buffer);
    CUfebsHandler handler;
    parser->setContentHandler(&handler);
    parser->setErrorHandler(reportErrors ? &handler : nullptr);
    rawData.clear();
    const bool parsed = parser->parse(&source);
    parser->setContentHandler(nullptr);
    parser->setErrorHandler(nullptr);
    if (!parsed)
        rawData = decodedText(bytes, handler.declaredEncoding);

    CNode *root = handler.result();
    if (reportErrors && !parsed) {
        errorText = handler.errorString();
        delete root;
        return nullptr;
    }
    return root;
}

CNode *CUfebsReader::readFile(const QString &fileName, bool unwrap)
{
    setFile(fileName);
    return read(unwrap);
}

CNode *CUfebsReader::readData(QByteArray *data, bool unwrap)
{
    setData(data);
    return read(unwrap);
}

void CUfebsReader::probe()
{
    declaredEncoding.clear();
    rootElementName.clear();
    const QByteArray bytes = readInput();
    if (bytes.isNull())
        return;
    QXmlInputSource source;
    source.setData(bytes);
    CUfebsHandler handler;
    handler.probeOnly = true;
    parser->setContentHandler(&handler);
    parser->parse(&source);
    parser->setContentHandler(nullptr);
    declaredEncoding = handler.declaredEncoding;
    rootElementName = handler.rootElementName;
}

QString CUfebsReader::encoding()
{
    probe();
    return declaredEncoding;
}

QString CUfebsReader::encoding(const QString &fileName)
{
    setFile(fileName);
    return encoding();
}

QString CUfebsReader::encoding(QByteArray *data)
{
    setData(data);
    return encoding();
}

QString CUfebsReader::rootName()
{
    probe();
    return rootElementName;
}

QString CUfebsReader::rootName(const QString &fileName)
{
    setFile(fileName);
    return rootName();
}

QString CUfebsReader::rootName(QByteArray *data)
{
    setData(data);
    return rootName();
}
