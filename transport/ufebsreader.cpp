/*
 * Reads a message file or byte array through CXmlDriver into a node tree built by CUfebsHandler.
 * When asked, it also unwraps signature envelopes by parsing each carrier's extracted content
 * again as the next input. read turns running out of memory into an error text, and readInput
 * resets the error and warning state, then loops parse over nested wrappers up to kMaxUnwrapDepth.
 * Warnings from every parse of one read go through addWarning, which drops repeats and counts
 * those past kMaxWarnings. probe, encoding and rootName run a probe-mode handler, and decodeText
 * and encodeText use such a probe to pick a codec.
 */
#include "transport/ufebsreader.h"

#include "model/carriedtext.h"
#include "model/ced.h"
#include "model/node.h"
#include "model/regularfile.h"
#include "transport/envelope.h"
#include "transport/ufebshandler.h"
#include "transport/xmldriver.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTextCodec>

#include <algorithm>
#include <new>

namespace {

// How many wrappers one read unwraps, one inside the other.
const int kMaxUnwrapDepth = 4;

// The signature envelope that carries a wrapper's content, or nullptr for
// a root that is no wrapper.
const CSigEnvelope *contentCarrier(CNode *root)
{
    // An Envelope root whose dynamic type is not CEnvelope gives nullptr, so it is read as no
    // wrapper.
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

QString inputName(const QIODevice *device)
{
    const auto *file = qobject_cast<const QFile *>(device);
    return file ? file->fileName() : QString();
}

// A well-formed document of a kind the program does not read, itself or as
// the content of the wrapper named.
QString unreadKindText(const QString &kind, const QString &wrapper)
{
    return wrapper.isEmpty() ? QStringLiteral("ЭС вида %1 программа не читает").arg(kind)
                             : QStringLiteral("ЭС вида %1 в конверте %2 программа не читает").arg(kind, wrapper);
}

} // namespace

QString outOfMemoryText(const QString &fileName)
{
    return fileName.isEmpty() ? QStringLiteral("Недостаточно памяти для чтения документа")
                              : QStringLiteral("Недостаточно памяти для чтения файла %1").arg(fileName);
}

// One driver serves every parse of this reader; the device is set later by setFile or setData.
CUfebsReader::CUfebsReader(bool reportErrors)
    : parser(new CXmlDriver), reportErrors(reportErrors)
{
}

CUfebsReader::CUfebsReader(const QString &fileName, bool reportErrors)
    : CUfebsReader(reportErrors)
{
    // The qualified call names the function a constructor reaches anyway: this class's setFile,
    // never an override's.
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
    // Resetting device destroys the previous device.
    device.reset(new CRegularFile(fileName));
}

void CUfebsReader::setData(QByteArray *data)
{
    // The QBuffer reads the caller's array in place, so the array must outlive the read.
    device.reset(new QBuffer(data));
}

bool loadNode(CNode *node, QIODevice *device)
{
    if (!device->open(QIODevice::ReadOnly))
        return false;
    // The handler is given the existing node as its root; the parse's outcome is not returned,
    // only whether the device opened.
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
    // inputName is empty for a QBuffer, so for data the message names no file.
    errorText = QStringLiteral("Не удалось открыть файл %1:\n%2").arg(inputName(device.get()), device->errorString());
    return false;
}

CNode *CUfebsReader::read(bool unwrap)
{
    // Taken before reading, because unwrapping replaces device with a QBuffer, whose name is
    // empty.
    const QString fileName = inputName(device.get());
    unreadKind = false;
    CNode *root = nullptr;
    try {
        root = readInput(unwrap);
    } catch (const std::bad_alloc &) {
        return outOfMemory(fileName);
    }
    // A file that is refused passes nothing over: it is not read at all.
    if (!root && !errorText.isEmpty())
        warningList.clear();
    else if (moreWarnings > 0)
        warningList << QStringLiteral("… и ещё %1").arg(moreWarnings);
    return root;
}

CNode *CUfebsReader::outOfMemory(const QString &fileName)
{
    errorText = outOfMemoryText(fileName);
    warningList.clear();
    // No partly decoded input is left for the caller to show.
    rawData.clear();
    return nullptr;
}

CNode *CUfebsReader::readInput(bool unwrap)
{
    errorText.clear();
    warningList.clear();
    warned.clear();
    moreWarnings = 0;
    // The empty wrapper name makes an unread kind be reported for the document itself.
    std::unique_ptr<CNode> root(parse(QString()));
    QString outer;
    // Example: Envelope holding SigEnvelope holding ED101. Depth 0 unwraps Envelope and sets outer
    // to "Envelope", depth 1 unwraps SigEnvelope, and ED101 is no carrier, so the loop breaks;
    // errors keep naming the outermost wrapper.
    for (int depth = 0; root && unwrap; ++depth) {
        const CSigEnvelope *carrier = contentCarrier(root.get());
        if (!carrier)
            break;
        const QString name = root->nodeName;
        if (outer.isEmpty())
            outer = name;
        QString reason = QStringLiteral("вложенность конвертов больше %1").arg(kMaxUnwrapDepth);
        // At depth kMaxUnwrapDepth nothing is extracted, so the preset nesting reason becomes the
        // error; the fifth carrier in a row fails.
        const QByteArray content = depth < kMaxUnwrapDepth ? carrier->object(&reason) : QByteArray();
        // The root is released only after object(), because carrier points into it.
        root.reset();
        if (content.isEmpty()) {
            errorText = unwrapError(name, reason);
            return nullptr;
        }
        // The buffer of the next read points here, so the bytes stay alive.
        unwrapped = content;
        setData(&unwrapped);
        root.reset(parse(outer));
    }
    // The checks see only the final, unwrapped root; their findings share addWarning's dedup and
    // cap.
    if (auto *ed = dynamic_cast<CED *>(root.get())) {
        const auto warn = [this](const QString &reason) { addWarning(reason); };
        ed->findBadAmounts(ed->nodeName, warn);
        ed->findStaleTotals(ed->nodeName, warn);
    }
    return root.release();
}

CNode *CUfebsReader::parse(const QString &wrapper)
{
    rawData.clear();
    if (!openInput())
        return nullptr;
    // Closes the device on every return and on exceptions, including the bad_alloc that read
    // catches.
    const auto close = qScopeGuard([this] { device->close(); });
    CUfebsHandler handler;
    bool parsed = false;
    try {
        parsed = parser->parse(device.get(), &handler);
    } catch (...) {
        // The root is not yet held by the unique_ptr below, so it is deleted here before
        // rethrowing.
        delete handler.rootNode();
        throw;
    }
    // Owned from here on, so that nothing that fails later leaves it behind.
    std::unique_ptr<CNode> root(handler.rootNode());
    if (!parsed)
        rawData = inputText(parser->codec());
    // A wrapper and its content are one file: each warning is given once,
    // the first kMaxWarnings by name.
    for (const QString &warning : qAsConst(handler.warnings))
        addWarning(warning);
    moreWarnings += handler.moreWarnings;
    // The return value is not needed; the root is already held.
    handler.result(); // gives the root the codec of its declared encoding
    // Without reportErrors, a failed parse still returns the partly built root.
    if (reportErrors && !parsed) {
        unreadKind = handler.unknownRoot;
        errorText = unreadKind ? unreadKindText(handler.rootElementName, wrapper) : handler.errorString();
        return nullptr;
    }
    return root.release();
}

void CUfebsReader::addWarning(const QString &warning)
{
    if (warned.contains(warning))
        return;
    warned.insert(warning);
    // Example: the 101st distinct warning only raises moreWarnings. read then appends one "… и ещё
    // N" line, and passedOver subtracts one so that this line is not counted.
    if (warningList.size() < kMaxWarnings)
        warningList << warning;
    else
        ++moreWarnings;
}

QString CUfebsReader::inputText(QTextCodec *codec)
{
    // A sequential device cannot be rewound.
    if (device->isSequential() || device->size() > kMaxInputSize || !device->seek(0))
        return QString();
    const QByteArray bytes = device->read(qMin<qint64>(kMaxRawData, device->size()));
    // MIB 106 is UTF-8, used when the declared encoding has no codec.
    return (codec ? codec : QTextCodec::codecForMib(106))->toUnicode(bytes);
}

CNode *CUfebsReader::readFile(const QString &fileName, bool unwrap)
{
    try {
        setFile(fileName);
    } catch (const std::bad_alloc &) {
        return outOfMemory(fileName);
    }
    CNode *node = read(unwrap);
    // Only a tree read from a file is marked; readData does not mark it.
    if (auto *ed = dynamic_cast<CED *>(node))
        ed->noteFiled();
    return node;
}

CNode *CUfebsReader::readData(QByteArray *data, bool unwrap)
{
    try {
        setData(data);
    } catch (const std::bad_alloc &) {
        return outOfMemory(QString());
    }
    return read(unwrap);
}

void CUfebsReader::probe()
{
    // Cleared first, so an input that cannot be opened gives empty results.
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

namespace {

// The codec an XML document declares; UTF-8 when Qt has none of that name.
QTextCodec *declaredCodec(QByteArray bytes)
{
    // A reader of its own leaves the caller's reader untouched; bytes is a local copy because the
    // QBuffer keeps a pointer to it.
    CUfebsReader reader(true);
    QTextCodec *codec = codecNamed(reader.encoding(&bytes));
    return codec ? codec : QTextCodec::codecForMib(106);
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    return declaredCodec(bytes)->toUnicode(bytes);
}

QByteArray encodeText(const QString &text, QString *error)
{
    const QString trimmed = text.trimmed();
    // The declaration is ASCII, so the probe does not depend on the locale.
    QTextCodec *codec = declaredCodec(trimmed.toUtf8());
    // Negative when the codec carries every character.
    const qsizetype uncarried = firstUncarried(codec, trimmed);
    if (uncarried < 0)
        return encodedText(codec, trimmed, nullptr);
    // Where the character stands in the text as given, blanks included.
    const auto content = std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
    *error = uncarriedText(codec, text, (content - text.begin()) + uncarried);
    return QByteArray();
}
