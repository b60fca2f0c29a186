#pragma once

// Python source that rebuilds a message or packet through the scripting
// classes: one object per element that has a class of its own, every
// attribute and text-only child assigned through attribute paths, objects
// linked by append, dates set to gate.edDate, and save() of the root last.
// An ED501's contents are assigned as their Base64 text, which every codec
// carries; contents that are not Base64 give no script.
//
// Generation works on the XML alone. A document that is not well-formed, a
// root that is no message or packet, or a name that is no plain identifier
// gives no script: generate() returns an empty text and errorString() says
// why. Values always become complete Python string literals.

#include "transport/ufebshandler.h"
#include "transport/ufebsreader.h"

#include <QStringList>
#include <QVector>

// The line break between the lines of a generated script.
extern const QString kGeneratorLineBreak;

class CScriptGenerator : public CUfebsReader
{
public:
    CScriptGenerator();
    explicit CScriptGenerator(const QString &fileName);
    // The array is read in place: it must outlive the generation.
    explicit CScriptGenerator(QByteArray *data);

    // The script of the current input; empty on failure (see errorString).
    QString generate();
    QString generate(const QString &fileName);
    QString generate(QByteArray *data);
};

// Turns the events of one parse into the lines of a script.
class CGeneratorHandler : public CUfebsHandler
{
public:
    bool startElement(const QString &name, const CXmlAttributes &attributes) override;
    bool endElement(const QString &name) override;
    bool characters(QStringView text) override;

    QString script() const;

    // The variable an element's object gets; empty for an element whose
    // attributes belong to the object of an enclosing element.
    static QString varName(const QString &name);
    static bool isDateAttribute(const QString &name);

private:
    // An open element and the variable that holds its object (empty: none).
    struct COpenElement
    {
        QString name;
        QString var;
    };

    // A variable of that kind not held by an open element, so that a nested
    // element never replaces the object of one that encloses it.
    QString freeVar(const QString &kind) const;
    // The attribute path of the innermost open element, ending with ".".
    QString currentPath() const;
    QString parentVar() const;
    // Whether the innermost element holds an ED501's Base64 contents.
    bool holdsBase64() const;
    // The script attribute that takes the text of the innermost element.
    QString textTarget() const;
    bool fail(const QString &text);
    void writeHeader();

    QStringList lines;
    QVector<COpenElement> path;
};
