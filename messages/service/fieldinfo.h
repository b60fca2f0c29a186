#pragma once

// The field items and register records that the participant request ED243
// and its answer ED244 carry, the lists both of their detail elements own,
// and the tables their print forms share.

#include "model/schema.h"

class CSimpleRep;

// One field number with its value ("EDFieldList" or "EDReestrFieldList").
class CFieldInfo : public CNode
{
public:
    explicit CFieldInfo(const QString &nodeName);
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;

    QString FieldNo;
    QString FieldValue;
};

// One record of the register of accepted orders, with its own fields.
class CEDReestrInfo : public CNode
{
public:
    CEDReestrInfo();
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override;
    CNode *getChild(const QString &name) override;
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;
    // Takes over the item, which takes the list's element name.
    void appendFieldInfo(CFieldInfo *item);

    QString TransactionID;
    CNodeList<CFieldInfo> EDReestrFieldList{"EDReestrFieldList"};
};

// The two lists of the request and answer detail elements. Copies and
// assignments copy the items deeply.
class CDefineInfo : public CNode
{
public:
    // Each takes over its argument; a field item takes the list's element name.
    void appendFieldInfo(CFieldInfo *item);
    void appendReestrInfo(CEDReestrInfo *record);

    CNodeList<CFieldInfo> EDFieldList{"EDFieldList"};
    CNodeList<CEDReestrInfo> EDReestrInfo{"EDReestrInfo"};

protected:
    // A new item for a list element name, or nullptr.
    CNode *newListItem(const QString &name);
    bool listsEmpty() const;
    void writeLists(QXmlStreamWriter *writer, const QString &ns) const;
};

// Declares the overrides of a detail element.
#define DETAIL_ELEMENT_IO                                                                \
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override; \
    CNode *getChild(const QString &name) override;                                       \
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;                 \
    bool isEmpty() const;

// Defines them over the element's attribute and text tables: the element
// takes its own name and its texts, its lists their item names; it is left
// out when it holds nothing at all, whatever writeEmptyValues says.
#define DEFINE_DETAIL_ELEMENT(Class, attrs, texts)                                     \
    void Class::readAttributes(const QString &name, const CXmlAttributes &attributes)  \
    {                                                                                  \
        readNode<CNode>(*this, name, attributes, texts, attrs);                        \
    }                                                                                  \
    CNode *Class::getChild(const QString &name)                                        \
    {                                                                                  \
        if (name == nodeName || isText(name, texts))                                   \
            return this;                                                               \
        return newListItem(name);                                                      \
    }                                                                                  \
    bool Class::writeXml(QXmlStreamWriter *writer, const QString &ns)                  \
    {                                                                                  \
        if (isEmpty())                                                                 \
            return true;                                                               \
        writer->writeStartElement(ns, nodeName);                                       \
        writeAttrs(*this, writer, attrs);                                              \
        writeTexts(*this, writer, ns, texts);                                          \
        writeLists(writer, ns);                                                        \
        writer->writeEndElement();                                                     \
        return true;                                                                   \
    }                                                                                  \
    bool Class::isEmpty() const                                                        \
    {                                                                                  \
        return allEmpty(*this, attrs) && allEmpty(*this, texts) && listsEmpty();       \
    }

// A text that has a template line of its own, continued on lines inserted
// below it.
void printLongText(CSimpleRep &report, int line, const QString &key, const QString &value);

// The field table (its row line and the dashed line below it at fieldRow)
// and one section of seven lines from reestrFirst per register record; a
// table without rows prints one blank row.
void printFieldTables(CSimpleRep &report, const CDefineInfo &info, int fieldRow, int reestrFirst);
