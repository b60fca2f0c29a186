#include "scripting/decorators_service.h"

#include "model/regularfile.h"
#include "model/savefile.h"

#include <QSaveFile>
#include <QTextCodec>

QString CED501Wrapper::py_get_ProprietoryDocument(CED501 *o)
{
    return toUnicode(o, o->proprietoryDocument());
}

void CED501Wrapper::py_set_ProprietoryDocument(CED501 *o, const QString &value)
{
    if (carried(o, value, "ProprietoryDocument"))
        o->setProprietoryDocument(o->codec()->fromUnicode(value));
}

QString CED501Wrapper::py_get_ProprietoryAttachment(CED501 *o)
{
    return toUnicode(o, o->proprietoryAttachment());
}

void CED501Wrapper::py_set_ProprietoryAttachment(CED501 *o, const QString &value)
{
    if (carried(o, value, "ProprietoryAttachment"))
        o->setProprietoryAttachment(o->codec()->fromUnicode(value));
}

// A text the codec cannot carry whole leaves the value as it was.
bool CED501Wrapper::carried(CED501 *o, const QString &value, const char *name)
{
    const QString why = uncarried(o, value);
    if (!why.isEmpty())
        scriptWarning(QStringLiteral("%1 не изменён. %2").arg(QLatin1String(name), why));
    return why.isEmpty();
}

bool CED501Wrapper::loadAttachment(CED501 *o, const QString &filename)
{
    CRegularFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        scriptWarning(QStringLiteral("Файл \"%1\" не открыт: %2.").arg(filename, file.errorString()));
        return false;
    }
    o->setProprietoryAttachment(file.readAll());
    return true;
}

bool CED501Wrapper::saveAttachment(CED501 *o, const QString &filename)
{
    // A write that fails leaves the file as it was.
    QSaveFile file(filename);
    const QByteArray bytes = o->proprietoryAttachment();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commitSaveFile(&file))
        return true;
    scriptWarning(QStringLiteral("Файл \"%1\" не записан.").arg(filename));
    return false;
}
