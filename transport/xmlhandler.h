#pragma once

#include <QString>
#include <QStringView>

class CXmlAttributes;

// What CXmlDriver reports while it streams an XML document. Every reader of
// message files implements it (the message reader's CUfebsHandler builds
// node trees; other readers build what they need) and so gets the same
// checks of the input: well-formed XML 1.0 with namespaces, no duplicate
// attributes, no characters XML forbids, no bytes invalid in the declared
// encoding, limits on the size, the attributes of an element, the nesting
// and the number of elements.
//
// The driver calls, in document order:
//   declaration()  once, before anything else: the encoding the XML
//                  declaration names, as written ("windows-1251"), or an
//                  empty string when there is no declaration or it names none;
//   startElement() per start tag: the local name (without prefix) and the
//                  attributes by local name; namespace declarations are not
//                  attributes; an empty element gives a start and an end;
//   characters()   for text and CDATA, in one or more pieces: line ends
//                  arrive as LF whatever the encoding, character references
//                  resolved (a "&#13;" arrives as CR);
//   endElement()   per end tag, with the local name;
//   comment(), processingInstruction()
//                  per comment and processing instruction (not the XML
//                  declaration), which no document keeps;
//   error()        at most once, when the parse stops at an error: the
//                  complete text for the user ("Ошибка синтаксического
//                  анализа XML в строке L, символ C:\n..." or a plain reason
//                  for input that was not read at all).
// A start, end or character event that returns false stops the parse. The
// driver then takes errorString() as the reason and hands it, with the line
// and column, to error(); an empty reason stops without an error (a probe
// that has what it needs). When atLimit() says so, the reason is a limit of
// the program that a well-formed document passed, and is framed as such
// ("Документ не прочитан (строка L, символ C): ...").
class CXmlHandler
{
public:
    virtual ~CXmlHandler() = default;

    virtual void declaration(const QString &encoding) = 0;
    virtual bool startElement(const QString &name, const CXmlAttributes &attributes) = 0;
    virtual bool endElement(const QString &name) = 0;
    virtual bool characters(QStringView text) = 0;
    virtual void comment() {}
    virtual void processingInstruction(const QString & /*target*/) {}
    virtual QString errorString() const = 0;
    virtual void error(const QString &text) = 0;
    virtual bool atLimit() const { return false; }
};
