#include "transport/ufebsreader.h"

#include "model/node.h"
#include "transport/ufebshandler.h"

#include <QBuffer>
#include <QFile>
#include <QXmlSimpleReader>

CUfebsReader::CUfebsReader(bool reportErrors)
    : parser(new QXmlSimpleReader), reportErrors(reportErrors)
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

QByteArray CUfebsReader::readInput()
{
    if (!device)
        return QByteArray();
    if (!device->open(QIODevice::ReadOnly)) {
        const auto *file = qobject_cast<QFile *>(device.get());
        errorText = QStringLiteral("Не удалось открыть файл %1:\n%2")
                        .arg(file ? file->fileName() : QString(), device->errorString());
        return QByteArray();
    }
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

CNode *CUfebsReader::read(bool unwrap)
{
    Q_UNUSED(unwrap)
    errorText.clear();
    const QByteArray bytes = readInput();
    if (bytes.isNull())
        return nullptr;

    QXmlInputSource source;
    source.setData(bytes);
    CUfebsHandler handler;
    parser->setContentHandler(&handler);
    parser->setErrorHandler(reportErrors ? &handler : nullptr);
    rawData.clear();
    const bool parsed = parser->parse(&source);
    parser->setContentHandler(nullptr);
    parser->setErrorHandler(nullptr);
    if (!parsed)
        rawData = source.data();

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
