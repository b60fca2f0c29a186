/*
 * Turns an XML message or packet into Python source: CScriptGenerator opens the input and runs the
 * parser with a CGeneratorHandler, which writes script lines as elements open and close. The
 * handler keeps a stack of open elements, each with the variable of its object or none, and builds
 * attribute paths from that stack. Elements with a variable start a new object and are appended to
 * the nearest enclosing object when they close. Elements without one only add a dotted segment to
 * the path. The tables below decide variable names, constructor calls, date attributes and the
 * Base64 text elements.
 */
#include "scripting/scriptgenerator.h"

#include "model/node.h"
#include "model/xmlattributes.h"
#include "scripting/pythonsource.h"
#include "transport/xmldriver.h"

#include <QDateTime>
#include <QIODevice>

#include <algorithm>
#include <iterator>

const QString kGeneratorLineBreak = QStringLiteral("\n");

namespace {

// 51 characters: '#', 49 dashes, '#'; it opens and closes every script.
const QString kFrameLine = QLatin1Char('#') + QString(49, QLatin1Char('-')) + QLatin1Char('#');

// Attributes with these names are assigned gate.edDate instead of the value in the file, so the
// rebuilt message takes the gateway's date.
const char *const kDateAttributes[] = {
    "EnterDate",    "InquiryDate", "CashDocDate",  "ReportDate",   "InfoDate",
    "AbstractDate", "EndDate",     "BeginDate",    "TransDate",    "TransactionDate",
    "PayerDocDate", "MaturityDate", "ReceiptDateCollectBank", "DocDispatchDate", "AccDocDate",
    "ChargeOffDate", "FileDate",   "ReceiptDate",  "EDDate",
};

// A name and what it stands for.
struct CNameRow
{
    const char *key;
    const char *value;
};

// Element -> variable of its object.
const CNameRow kVarNames[] = {
    {"PacketEPD", "packet"},
    {"PacketESID", "packet"},
    {"PacketEID", "packet"},
    {"ED273", "packet"},
    {"PURBICInfo", "bic"},
    {"LimitInfo", "limit"},
    {"CreditTransferTransactionInfo", "transaction"},
    {"EDFieldList", "field"},
    {"EDReestrFieldList", "field"},
    {"EDReestrInfo", "reestr"},
};

// Element -> constructor call, where the class is not "C" + element.
const CNameRow kConstructors[] = {
    {"PURBICInfo", "CBICInfo()"},
    {"EDFieldList", "CFieldInfo('EDFieldList')"},
    {"EDReestrFieldList", "CFieldInfo('EDReestrFieldList')"},
};

// The value of a key; empty when the table lacks it.
template <std::size_t N>
QString valueOf(const CNameRow (&table)[N], const QString &key)
{
    // Linear scan: the first row with the key wins.
    for (const CNameRow &row : table)
        if (key == QLatin1String(row.key))
            return QLatin1String(row.value);
    return QString();
}

// ED101 to ED999, compared as text.
bool isMessageName(const QString &name)
{
    return name.size() == 5 && name >= QLatin1String("ED101") && name <= QLatin1String("ED999");
}

QString constructorOf(const QString &name)
{
    const QString call = valueOf(kConstructors, name);
    // For example, "ED101" gives "CED101()", while "PURBICInfo" gives the table's "CBICInfo()".
    return call.isEmpty() ? QLatin1Char('C') + name + QStringLiteral("()") : call;
}

// Message -> text element that holds Base64 contents. Its script attribute
// takes the Base64 text as it stands: contents decoded to text would lose
// every byte the message's codec does not map to a character.
const CNameRow kBase64Elements[] = {
    {"ED501", "ProprietoryDocument"},
    {"ED501", "ProprietoryAttachment"},
};

const QString kBase64Suffix = QStringLiteral("Base64");

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

CScriptGenerator::CScriptGenerator() : CUfebsReader(true) {}

CScriptGenerator::CScriptGenerator(const QString &fileName) : CUfebsReader(fileName, true) {}

CScriptGenerator::CScriptGenerator(QByteArray *data) : CUfebsReader(data, true) {}

QString CScriptGenerator::generate()
{
    errorText.clear();
    // With neither a file nor an array set there is nothing to open; the text is what errorString
    // reports.
    if (!device) {
        errorText = QStringLiteral("Нет входных данных для генерации сценария.");
        return QString();
    }
    if (!openInput())
        return QString();
    CGeneratorHandler handler;
    const bool parsed = parser->parse(device.get(), &handler);
    // The device is closed whether or not the parse succeeded.
    device->close();
    if (!parsed) {
        // The handler's own text, set by fail, is preferred; otherwise the parser's text explains
        // XML that is not well-formed.
        errorText = handler.errorString().isEmpty() ? parser->errorString() : handler.errorString();
        return QString();
    }
    return handler.script();
}

QString CScriptGenerator::generate(const QString &fileName)
{
    setFile(fileName);
    return generate();
}

QString CScriptGenerator::generate(QByteArray *data)
{
    setData(data);
    return generate();
}

QString CGeneratorHandler::varName(const QString &name)
{
    const QString var = valueOf(kVarNames, name);
    // The table is checked first: "ED273" is listed and gets "packet", "ED101" is not and gets
    // "ed", and any other unlisted name gets empty, so its attributes go onto an enclosing object
    // through the path.
    return var.isEmpty() && isMessageName(name) ? QStringLiteral("ed") : var;
}

bool CGeneratorHandler::isDateAttribute(const QString &name)
{
    for (const char *date : kDateAttributes)
        if (name == QLatin1String(date))
            return true;
    return false;
}

QString CGeneratorHandler::script() const
{
    // Object lines begin with a line break, so joining leaves a blank line before each object.
    return lines.join(kGeneratorLineBreak);
}

bool CGeneratorHandler::fail(const QString &text)
{
    // Returning false tells the parser that the event failed; generate() then reports this text.
    errorText = text;
    return false;
}

void CGeneratorHandler::writeHeader()
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    lines << kFrameLine << QStringLiteral("# Текст сценария сгенерирован %1 #").arg(now) << kFrameLine;
}

QString CGeneratorHandler::freeVar(const QString &kind) const
{
    const auto held = [this](const QString &var) {
        return std::any_of(path.cbegin(), path.cend(), [&var](const COpenElement &open) { return open.var == var; });
    };
    QString var = kind;
    // Numbering starts at 2: an EDFieldList inside an EDFieldList finds "field" held and gets
    // "field2".
    for (int n = 2; held(var); ++n)
        var = kind + QString::number(n);
    return var;
}

QString CGeneratorHandler::currentPath() const
{
    QString prefix;
    // Walks from the innermost element outward, prepending names until an element with a variable
    // is found: ED101 (ed), Payer, Name gives "ed.Payer.Name.".
    for (auto open = path.crbegin(); open != path.crend(); ++open) {
        if (!open->var.isEmpty())
            return open->var + QLatin1Char('.') + prefix;
        prefix.prepend(open->name + QLatin1Char('.'));
    }
    return prefix;
}

QString CGeneratorHandler::parentVar() const
{
    for (auto open = path.crbegin(); open != path.crend(); ++open)
        if (!open->var.isEmpty())
            return open->var;
    return QString();
}

bool CGeneratorHandler::startElement(const QString &name, const CXmlAttributes &attributes)
{
    const bool root = path.isEmpty();
    if (root) {
        // A root start discards any earlier lines, so each parse yields one script.
        lines.clear();
        writeHeader();
        if (varName(name).isEmpty())
            return fail(QStringLiteral("документ %1 не является ЭС или пакетом ЭС: сценарий для него не создаётся")
                            .arg(name));
    }
    if (!isPlainName(name))
        return fail(QStringLiteral("имя элемента \"%1\" недопустимо в сценарии").arg(name));
    const QString kind = varName(name);
    // The entry is pushed before the prefix is taken: an element with a variable gets the prefix
    // "var.", and one without gets the enclosing path plus its own name.
    path.append({name, kind.isEmpty() ? QString() : freeVar(kind)});
    const QString &var = path.last().var;
    if (!var.isEmpty()) {
        lines << kGeneratorLineBreak + var + QStringLiteral(" = ") + constructorOf(name);
        if (root)
            lines << var + QStringLiteral(".setEncoding(%1)").arg(pythonStringLiteral(declaredEncoding));
    }
    const QString prefix = currentPath();
    for (int i = 0; i < attributes.count(); ++i) {
        const QString &attribute = attributes.name(i);
        if (!isPlainName(attribute))
            return fail(QStringLiteral("имя атрибута \"%1\" недопустимо в сценарии").arg(attribute));
        const QString value = isDateAttribute(attribute) ? QStringLiteral("gate.edDate")
                                                         : pythonStringLiteral(attributes.value(i));
        lines << prefix + attribute + QStringLiteral(" = ") + value;
    }
    // Only text gathered after this start, or after a child's end, counts toward the element.
    textBuffer.clear();
    return true;
}

bool CGeneratorHandler::endElement(const QString &)
{
    if (path.isEmpty())
        return false;
    // Blank text is indentation between elements and is dropped; any other text is kept untrimmed.
    if (!isBlank(textBuffer)) {
        // An element with an object of its own has no attribute that could take its text.
        if (!path.last().var.isEmpty())
            return fail(QStringLiteral("элемент %1 содержит текст: сценарий для него не создаётся")
                            .arg(path.last().name));
        // The script's Base64 attribute refuses it.
        const QString fault = holdsBase64() ? base64Fault(textBuffer) : QString();
        if (!fault.isEmpty())
            return fail(QStringLiteral("элемент %1 содержит текст не в Base64 (%2): сценарий не создаётся")
                            .arg(path.last().name, fault));
        lines << textTarget() + QStringLiteral(" = ") + pythonStringLiteral(textBuffer);
    }
    textBuffer.clear();
    const QString var = path.takeLast().var;
    // After the pop, an empty path means the root has closed: its object is saved and the frame
    // ends the script. A nested object is appended to the nearest variable still open.
    if (path.isEmpty())
        lines << var + QStringLiteral(".save()") << kGeneratorLineBreak + kFrameLine;
    else if (!var.isEmpty())
        lines << parentVar() + QStringLiteral(".append(") + var + QLatin1Char(')');
    return true;
}

bool CGeneratorHandler::holdsBase64() const
{
    // The element needs a parent to match a row of the table.
    if (path.size() < 2)
        return false;
    const QString &owner = path.at(path.size() - 2).name;
    return std::any_of(std::begin(kBase64Elements), std::end(kBase64Elements), [&](const CNameRow &row) {
        return owner == QLatin1String(row.key) && path.last().name == QLatin1String(row.value);
    });
}

QString CGeneratorHandler::textTarget() const
{
    // chopped drops the trailing dot, and the suffix is added: "ed.ProprietoryDocument." becomes
    // "ed.ProprietoryDocumentBase64" inside an ED501.
    const QString target = currentPath().chopped(1);
    return holdsBase64() ? target + kBase64Suffix : target;
}

bool CGeneratorHandler::characters(QStringView text)
{
    // One text may arrive in several pieces; they are joined until the element ends.
    textBuffer.append(text.data(), int(text.size()));
    return true;
}
