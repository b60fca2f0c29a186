#include "scripting/decorators_service.h"

#include <QFile>

QString CED501Wrapper::py_get_ProprietoryDocument(CED501 *o)
{
    return toUnicode(o, o->proprietoryDocument());
}

void CED501Wrapper::py_set_ProprietoryDocument(CED501 *o, const QString &value)
{
    o->setProprietoryDocument(fromUnicode(o, value));
}

QString CED501Wrapper::py_get_ProprietoryAttachment(CED501 *o)
{
    return toUnicode(o, o->proprietoryAttachment());
}

void CED501Wrapper::py_set_ProprietoryAttachment(CED501 *o, const QString &value)
{
    o->setProprietoryAttachment(fromUnicode(o, value));
}

void CED501Wrapper::loadAttachment(CED501 *o, const QString &filename)
{
    QFile file(filename);
    if (file.open(QIODevice::ReadOnly))
        o->setProprietoryAttachment(file.readAll());
    else
        scriptWarning(QStringLiteral("Файл \"%1\" не открыт.").arg(filename));
}

void CED501Wrapper::saveAttachment(CED501 *o, const QString &filename)
{
    QFile file(filename);
    const QByteArray bytes = o->proprietoryAttachment();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        scriptWarning(QStringLiteral("Файл \"%1\" не записан.").arg(filename));
}
