#include "model/node.h"

#include "model/constants.h"
#include "model/dictionaries.h"
#include "model/documentsink.h"
#include "model/regularfile.h"
#include "model/savefile.h"

#include <QBuffer>
#include <QHash>
#include <QScopeGuard>
#include <QTextCodec>
#include <QXmlStreamWriter>

#include <algorithm>
#include <memory>
#include <new>

bool writeEmptyValues = false;
bool autoFormatting = true;

const QByteArray kBase64Chars =
    QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

QTextCodec *codecNamed(const QString &name)
{
    static QHash<QString, QTextCodec *> codecs;
    auto found = codecs.constFind(name);
    if (found == codecs.constEnd()) {
        // Codec names are ASCII; the locale's 8-bit encoding plays no part.
        found = codecs.insert(name, QTextCodec::codecForName(name.toLatin1()));
    }
    return found.value();
}

namespace {

QTextCodec *defaultCodec()
{
    static QTextCodec *const codec = codecNamed(kEncodingName);
    return codec;
}

// Every set of absent attributes that a node has had, kept once each and
// found by number; set 0 is the empty one.
// Each change of a set by one name is looked up once, by the name's
// address: the names come from the classes' tables.
struct CAbsentChange
{
    quint32 set;
    const char *name;
    bool absent;
    bool operator==(const CAbsentChange &other) const
    {
        return set == other.set && name == other.name && absent == other.absent;
    }
};

uint qHash(const CAbsentChange &change, uint seed = 0)
{
    return ::qHash(quintptr(change.name), seed) ^ ::qHash(change.set * 2 + change.absent, seed);
}

struct CAbsentSets
{
    QVector<QByteArrayList> sets{QByteArrayList()};
    QHash<QByteArray, quint32> numbers{{QByteArray(), 0}};
    QHash<CAbsentChange, quint32> changes;
};

CAbsentSets &absentSets()
{
    static CAbsentSets sets;
    return sets;
}

CNodeServices nodeServices;
quint32 readingPass = 0;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

const QString kBadCharacter = QStringLiteral("ЭС %1 содержит символ, недопустимый в XML");
const QString kNoMemory = QStringLiteral("Недостаточно памяти для записи ЭС %1");

} // namespace

void setNodeServices(const CNodeServices &services)
{
    nodeServices = services;
}

CNode::CNode()
    : m_pass(0), m_codec(defaultCodec())
{
}

CNode &CNode::operator=(const CNode &other)
{
    nsUri = other.nsUri;
    nsPrefix = other.nsPrefix;
    m_codec = other.m_codec;
    mandatory = other.mandatory;
    m_absent = other.m_absent;
    m_pass = other.m_pass;
    return *this;
}

CNode::~CNode() = default;

void CNode::readAttributes(const QString &, const CXmlAttributes &)
{
}

CNode *CNode::getChild(const QString &name)
{
    return name == nodeName ? this : nullptr;
}

bool CNode::writeXml(QXmlStreamWriter *, const QString &)
{
    return true;
}

QString CNode::printForm()
{
    return QStringLiteral("Для ЭС ") + nodeName + QStringLiteral(" не реализовано.");
}

CNode *CNode::clone()
{
    CNode *copy = nodeServices.create ? nodeServices.create(nodeName) : nullptr;
    if (copy)
        copyTo(copy);
    return copy;
}

bool CNode::copyTo(CNode *dest)
{
    if (!dest || dest->nodeName != nodeName)
        return false;
    *dest = *this;
    return true;
}

int CNode::docType()
{
    return -1;
}

QString CNode::writeRefusal()
{
    return QString();
}

void CNode::setCodec(const QString &name)
{
    // A name Qt does not know keeps the codec the node had.
    if (QTextCodec *codec = codecNamed(name))
        m_codec = codec;
}

void CNode::newReadingPass()
{
    // Passes are counted in 24 bits; 0 stands for no pass.
    readingPass = (readingPass + 1) & 0xffffff;
    if (readingPass == 0)
        ++readingPass;
}

quint32 CNode::currentPass()
{
    return readingPass;
}

void CNode::startReading()
{
    m_pass = readingPass;
    m_absent = kAllAbsent;
}

bool CNode::absentIn(quint32 set, const char *attribute)
{
    const QByteArrayList &names = absentSets().sets.at(int(set));
    return std::any_of(names.cbegin(), names.cend(), [attribute](const QByteArray &name) { return name == attribute; });
}

quint32 CNode::withAbsent(quint32 set, const char *attribute, bool absent)
{
    CAbsentSets &all = absentSets();
    const CAbsentChange change{set, attribute, absent};
    auto known = all.changes.constFind(change);
    if (known == all.changes.constEnd())
        known = all.changes.insert(change, changedSet(set, attribute, absent));
    return known.value();
}

quint32 CNode::changedSet(quint32 set, const char *attribute, bool absent)
{
    if (absentIn(set, attribute) == absent)
        return set;
    CAbsentSets &all = absentSets();
    QByteArrayList names = all.sets.at(int(set));
    if (absent)
        names.append(attribute);
    else
        names.removeOne(attribute);
    std::sort(names.begin(), names.end());
    const QByteArray key = names.join(' ');
    auto found = all.numbers.constFind(key);
    if (found == all.numbers.constEnd()) {
        all.sets.append(names);
        found = all.numbers.insert(key, quint32(all.sets.size() - 1));
    }
    return found.value();
}

QString CNode::lookup(const CDictionary &dictionary, const QString &code) const
{
    return dictionary.value(code, code);
}

QString CNode::lookup(const QString &attribute, const QString &code) const
{
    const CDictionary *dictionary = findDictionary(attribute);
    return dictionary ? lookup(*dictionary, code) : code;
}

// Renders the document once and passes the text on to the device in
// pieces; false when the node refuses to be written, or the device takes
// a piece only in part (refusal says why), or a character cannot be
// written.
bool CNode::writeDocument(QIODevice *device, QString *refusal, bool readBack)
{
    const QString why = writeRefusal();
    if (!why.isEmpty()) {
        setError(refusal, why);
        return false;
    }
    QTextCodec *codec = m_codec ? m_codec : QTextCodec::codecForMib(106);
    CDocumentSink sink(device, codec, readBack);
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(codec->name()));
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(autoFormatting);
    CActiveDocument active(&writer, &text, &sink);
    if (!nsUri.isEmpty())
        writer.writeNamespace(nsUri, nsPrefix);
    writeXml(&writer, nsUri);
    writer.writeEndDocument();
    // The writer drops a character that XML does not allow, and says so.
    if (writer.hasError())
        return false;
    sink.put(&text);
    setError(refusal, sink.writeFailed() ? device->errorString() : sink.refusal());
    return sink.ok();
}

bool CNode::writeOnto(QIODevice *device, QString *refusal, bool readBack)
{
    if (!device->open(QIODevice::WriteOnly))
        return false;
    const auto close = qScopeGuard([device] { device->close(); });
    // A file holds the end of the document in its buffer until a flush,
    // which close() does without a word when it fails.
    auto *file = qobject_cast<QFileDevice *>(device);
    return writeDocument(device, refusal, readBack) && (!file || file->flush());
}

// A document that finds no memory is not written; the program goes on.
bool CNode::save(QIODevice *device)
{
    try {
        return writeOnto(device, nullptr, true);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

bool CNode::saveToFile(const QString &fileName, QString *error)
{
    bool taken = false;
    return writeNewFile(fileName, CNewFile::Replace, &taken, error);
}

bool CNode::saveToNewFile(const QString &fileName, bool *taken, QString *error)
{
    return writeNewFile(fileName, CNewFile::New, taken, error);
}

bool CNode::writeNewFile(const QString &fileName, int mode, bool *taken, QString *error)
{
    try {
        CNewFile file(fileName, CNewFile::Mode(mode));
        if (file.device() && writeToFile(file.device(), error) && file.commit())
            return true;
        *taken = file.isTaken();
        if (!file.errorString().isEmpty())
            setError(error, file.errorString());
        return false;
    } catch (const std::bad_alloc &) {
        setError(error, kNoMemory.arg(nodeName));
        return false;
    }
}

// Writes the document to a file; false, with the reason, when it fails.
bool CNode::writeToFile(QFileDevice *file, QString *error)
{
    QString refusal;
    if (writeDocument(file, &refusal, true))
        return true;
    setError(error, !refusal.isEmpty()                      ? refusal
                    : file->error() != QFileDevice::NoError ? file->errorString()
                                                            : kBadCharacter.arg(nodeName));
    return false;
}

bool CNode::saveToBuffer(QByteArray *buffer, QString *error)
{
    return writeToBuffer(buffer, error, true);
}

bool CNode::renderToBuffer(QByteArray *buffer, QString *error)
{
    return writeToBuffer(buffer, error, false);
}

QByteArray CNode::rendering()
{
    QByteArray bytes;
    return renderToBuffer(&bytes) ? bytes : QByteArray();
}

// The caller's array changes only when the whole document was written.
bool CNode::writeToBuffer(QByteArray *buffer, QString *error, bool readBack)
{
    try {
        QByteArray bytes;
        QBuffer device(&bytes);
        QString refusal;
        if (!writeOnto(&device, &refusal, readBack)) {
            setError(error, refusal.isEmpty() ? kBadCharacter.arg(nodeName)
                                              : refusal);
            return false;
        }
        buffer->swap(bytes);
        return true;
    } catch (const std::bad_alloc &) {
        setError(error, kNoMemory.arg(nodeName));
        return false;
    }
}

bool CNode::load(QIODevice *device)
{
    return nodeServices.load && nodeServices.load(this, device);
}

bool CNode::loadFromFile(const QString &fileName)
{
    CRegularFile file(fileName);
    return load(&file);
}

bool CNode::loadFromBuffer(const QByteArray &buffer)
{
    QBuffer device;
    device.setData(buffer);
    return load(&device);
}

namespace {

// Whether the attribute whose '=' stands at index equals declares a
// namespace: xmlns or xmlns:prefix.
bool declaresNamespace(const QString &text, int equals)
{
    const int start = text.lastIndexOf(QLatin1Char(' '), equals) + 1;
    const QStringRef name = text.midRef(start, equals - start);
    return name.startsWith(QLatin1String("xmlns")) && (name.size() == 5 || name.at(5) == QLatin1Char(':'));
}

// Base64 digits and '=' only.
bool isBase64Text(const QByteArray &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return isBase64Char(uchar(c)); });
}

// Whether written XML holds no attribute with a value and no text; a
// namespace declaration is no value.
bool holdsNoValue(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = text.at(i + 1);
        if ((c == QLatin1Char('=') && next == QLatin1Char('"') && i + 2 < text.size()
             && text.at(i + 2) != QLatin1Char('"') && !declaresNamespace(text, i))
            || (c == QLatin1Char('>') && next != QLatin1Char('<')))
            return false;
    }
    return true;
}

// A writer inside an open element of one namespace, which renders nodes
// into its text.
class CScratch
{
public:
    explicit CScratch(const QString &ns) : ns(ns), writer(&text)
    {
        writer.writeStartElement(ns, QStringLiteral("x"));
        writer.writeCharacters(QString()); // ends the start tag
    }
    const QString &render(CNode &node)
    {
        text.resize(0);
        node.writeXml(&writer, ns);
        return text;
    }

    const QString ns;
    bool busy = false;

private:
    QString text;
    QXmlStreamWriter writer;
};

// The writer for a check: the one kept, made anew for another namespace,
// or, for a check inside another, a writer of the check's own.
CScratch &scratchFor(const QString &ns, std::unique_ptr<CScratch> &own)
{
    static std::unique_ptr<CScratch> kept;
    if (kept && kept->busy) {
        own.reset(new CScratch(ns));
        return *own;
    }
    if (!kept || kept->ns != ns)
        kept.reset(new CScratch(ns));
    return *kept;
}

// Whether a node holds nothing that a new node of its kind lacks: no value
// at all, or only the defaults a new message gets.
bool holdsNothing(CNode &node, const QString &ns)
{
    std::unique_ptr<CScratch> own;
    CScratch &scratch = scratchFor(ns, own);
    scratch.busy = true;
    const auto done = qScopeGuard([&scratch] { scratch.busy = false; });
    const QString &text = scratch.render(node);
    if (holdsNoValue(text))
        return true;
    const std::unique_ptr<CNode> fresh(nodeServices.create ? nodeServices.create(node.nodeName) : nullptr);
    if (!fresh)
        return false;
    const QString written = text;
    return scratch.render(*fresh) == written;
}

} // namespace

void writeMember(const CNode &parent, CNode &member, QXmlStreamWriter *writer, const QString &ns)
{
    if (writeEmptyValues || !member.missingFrom(parent) || !holdsNothing(member, ns))
        member.writeXml(writer, ns);
}

void writeAttributeOpt(QXmlStreamWriter *writer, const QString &name, const QString &value)
{
    if (!value.isEmpty() || writeEmptyValues)
        writer->writeAttribute(name, value);
}

void writeTextElementOpt(QXmlStreamWriter *writer, const QString &ns, const QString &name,
                         const QString &text)
{
    if (!text.isEmpty() || writeEmptyValues)
        writer->writeTextElement(ns, name, text);
}

// Base64 text, which the writer writes as it is, into the document
// being saved straight away: the writer would copy it character by
// character.
void writeUtf8TextElement(QXmlStreamWriter *writer, const QString &ns, const QString &name,
                          const QByteArray &utf8)
{
    if (!isBase64Text(utf8)) {
        writer->writeTextElement(ns, name, QString::fromUtf8(utf8));
        return;
    }
    const QLatin1String text(utf8.constData(), utf8.size());
    writer->writeStartElement(ns, name);
    writer->writeCharacters(QString()); // ends the start tag
    if (!CActiveDocument::append(writer, text))
        writer->writeCharacters(text);
    writer->writeEndElement();
}

QByteArray base64Encode(const unsigned char *data, unsigned count)
{
    QByteArray out;
    int column = 0;
    auto put = [&](int index) {
        out.append(kBase64Chars.at(index));
        if (++column == 76) {
            out.append("\r\n");
            column = 0;
        }
    };
    unsigned i = 0;
    for (; i + 3 <= count; i += 3) {
        const unsigned group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            put((group >> shift) & 0x3f);
    }
    const unsigned rest = count - i;
    if (rest > 0) {
        unsigned group = data[i] << 16;
        if (rest == 2)
            group |= data[i + 1] << 8;
        for (unsigned k = 0; k <= rest; ++k)
            put((group >> (18 - 6 * k)) & 0x3f);
        out.append(QByteArray(int(3 - rest), '='));
    }
    return out;
}

QByteArray base64Decode(const QByteArray &text)
{
    QByteArray out;
    unsigned group = 0;
    int filled = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const int index = kBase64Chars.indexOf(c);
        if (index < 0)
            continue;
        group = (group << 6) | unsigned(index);
        if (++filled == 4) {
            out.append(char(group >> 16));
            out.append(char(group >> 8));
            out.append(char(group));
            group = 0;
            filled = 0;
        }
    }
    if (filled >= 2) {
        group <<= 6 * (4 - filled);
        out.append(char(group >> 16));
        if (filled == 3)
            out.append(char(group >> 8));
    }
    return out;
}

namespace {

bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The character at text[i] as a box shows it, with its place counted from
// 1; what stands before it is Base64 or white space, so every character
// there is one QChar.
QString characterAt(QStringView text, qsizetype i)
{
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    const uint code = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
    const QString shown = QChar::isPrint(code) ? QStringLiteral("«%1»").arg(text.mid(i, pair ? 2 : 1))
                                               : QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("знак %1 на позиции %2").arg(shown).arg(i + 1);
}

// The characters that may stand before one '=' and before two: their
// value leaves no bits over.
const QLatin1String kBeforeOnePad("AEIMQUYcgkosw048");
const QLatin1String kBeforeTwoPads("AQgw");

} // namespace

QString base64Fault(QStringView text)
{
    qsizetype count = 0;
    int pads = 0;
    qsizetype firstPad = -1;
    qsizetype lastDigit = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isXmlSpace(c))
            continue;
        if (!isBase64Char(c.unicode()))
            return characterAt(text, i) + QStringLiteral(" не из алфавита Base64");
        ++count;
        if (c == QLatin1Char('=')) {
            if (pads++ == 0)
                firstPad = i;
        } else if (pads > 0) {
            return characterAt(text, firstPad) + QStringLiteral(" стоит не в конце");
        } else {
            lastDigit = i;
        }
    }
    if (pads > 2)
        return QStringLiteral("в конце больше двух знаков «=»");
    if (count % 4 != 0)
        return QStringLiteral("знаков Base64 %1, а их число должно делиться на 4").arg(count);
    const QLatin1String allowed = pads == 1 ? kBeforeOnePad : kBeforeTwoPads;
    if (pads > 0 && !allowed.contains(text.at(lastDigit)))
        return characterAt(text, lastDigit)
               + QStringLiteral(" не может стоять перед «%1»: там допустимы только знаки %2")
                     .arg(QString(pads, QLatin1Char('=')), allowed);
    return QString();
}
