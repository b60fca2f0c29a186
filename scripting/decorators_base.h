#pragma once

// The decorators every message and packet decorator derives from.

#include "scripting/decorators.h"

#include <QByteArray>
#include <QObject>

// Members of every message and packet: its element name, loading from the
// current table row or a file, saving into the script output list or a
// file, its text encoding and conversions through it.
class BaseWrapper : public QObject
{
    Q_OBJECT

public slots:
    QString py_get_nodeName(CED *o);
    // The element name cannot be changed from a script.
    void py_set_nodeName(CED *o, const QString &name);
    void load(CED *ed);
    // False (and a line on standard error) when the file holds no
    // well-formed document of ed's own element name.
    bool load(CED *ed, const QString &filename);
    int save(CED *ed);
    // The number of listed messages, or -1 (and a line on standard error)
    // when the file was not written.
    int save(CED *ed, const QString &filename);
    void setEncoding(CED *ed, const QString &name);
    QString encoding(CED *ed);
    QString toUnicode(CED *o, const QByteArray &array);
    QByteArray fromUnicode(CED *o, const QString &text);
    QByteArray toBase64(CED *o, const QString &text);
    QString fromBase64(CED *o, const QByteArray &array);

protected:
    // Why o's codec cannot carry text, naming the first character it
    // lacks; empty when it carries all.
    static QString uncarried(CED *o, const QString &text);

private:
    static QByteArray encoded(CED *o, const QString &text, const char *slot);
};

class CEDWrapper : public BaseWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CED)
    DECORATE_TEXT(CED, EDNo)
    DECORATE_TEXT(CED, EDDate)
    DECORATE_TEXT(CED, EDAuthor)
};

class CESIDWrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_TEXT(CESID, EDReceiver)
};

class CESIDWithPartInfoWrapper : public CESIDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_LIFE(CESIDWithPartInfo)
    DECORATE_ELEMENT(CESIDWithPartInfo, CPartInfo, PartInfo)
    DECORATE_ELEMENT(CESIDWithPartInfo, CEDRefID, InitialED)
};

class CEPDCompleteWrapper : public CEDWrapper
{
    Q_OBJECT

public slots:
    DECORATE_TEXT(CEPDComplete, EDReceiver)
    DECORATE_TEXT(CEPDComplete, PaytKind)
    DECORATE_TEXT(CEPDComplete, Sum)
    DECORATE_ELEMENT(CEPDComplete, CAccDocRefID, AccDoc)
    DECORATE_ELEMENT(CEPDComplete, CCustomerRU, Payer)
    DECORATE_ELEMENT(CEPDComplete, CCustomerRU, Payee)
};
