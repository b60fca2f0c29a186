#include "transport/ufebsreader.h"

#include "model/node.h"
#include "transport/envelope.h"
#include "transport/ufebshandler.h"
#include "transport/xmldriver.h"

#include <QBuffer>
#include <QFile>
#include <QTextCodec>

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

} // namespace

CUfebsReader::CUfebsReader(bool reportErrors)
    : parser(new CXmlDriver), reportErrors(reportErrors)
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

bool loadNode(CNode *node, QIODevice *device)
{
    if (!device->open(QIODevice::ReadOnly))
        return false;
    CUfebsHandler handler(node);
    CXmlDriver().parse(device, &handler);
    device->close();
    return true;
}

bool CUfebsReader::openInput()
{
    if (!device)
        return false;
    if (device->open(QIODevice::ReadOnly))
        return true;
    const auto *file = qobject_cast<QFile *>(device.get());
    errorText = QStringLiteral("Не удалось открыть файл %1:\n%2")
                    .arg(file ? file->fileName() : QString(), device->errorString());
    return false;
}

CNode *CUfebsReader::read(bool unwrap)
{
    errorText.clear();
    warningList.clear();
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
    rawData.clear();
    if (!openInput())
        return nullptr;
    CUfebsHandler handler;
    const bool parsed = parser->parse(device.get(), &handler);
    if (!parsed)
        rawData = inputText(parser->codec());
    device->close();
    warningList += handler.warnings;

    CNode *root = handler.result();
    if (reportErrors && !parsed) {
        errorText = handler.errorString();
        delete root;
        return nullptr;
    }
    return root;
}

QString CUfebsReader::inputText(QTextCodec *codec)
{
    if (device->isSequential() || device->size() > kMaxInputSize || !device->seek(0))
        return QString();
    const QByteArray bytes = device->read(qMin<qint64>(kMaxRawData, device->size()));
    return (codec ? codec : QTextCodec::codecForMib(106))->toUnicode(bytes);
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
    if (!openInput())
        return;
    CUfebsHandler handler;
    handler.probeOnly = true;
    parser->parse(device.get(), &handler);
    device->close();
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
