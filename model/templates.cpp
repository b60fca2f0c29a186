/*
 * Loads text templates from a compiled-in Qt resource and converts their LF line ends to CR LF.
 * The PRINT_FORM macro defines one cached accessor function per form name.
 */
#include "model/templates.h"

#include <QFile>

// The texts live in a resource of a static library, which has to be
// registered before its first use.
static int registerTemplates()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function sits outside
    // the anonymous one.
    Q_INIT_RESOURCE(templates);
    return 0;
}

namespace {

// The files keep LF line ends; the templates have CR LF.
QByteArray loadTemplate(const QString &name)
{
    // A function-local static runs registration once, on the first load, and C++ makes that
    // initialisation thread-safe.
    static const int registered = registerTemplates();
    Q_UNUSED(registered)
    QFile file(QStringLiteral(":/templates/%1.txt").arg(name));
    // A template missing from the resource yields an empty array, and the accessor then caches
    // that empty array.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().replace('\n', "\r\n");
}

} // namespace

// Each use defines kPrintForm<name>(), which returns :/templates/<name>.txt, loaded on the first
// call and kept for the program's life.
#define PRINT_FORM(name)                                                        \
    const QByteArray &kPrintForm##name()                                        \
    {                                                                           \
        static const QByteArray text = loadTemplate(QStringLiteral(#name));     \
        return text;                                                            \
    }

// The name given must match a file in the templates resource.
PRINT_FORM(ED101)
PRINT_FORM(ED103_ED113)
PRINT_FORM(ED104_ED114)
PRINT_FORM(ED105)
PRINT_FORM(ED107)
PRINT_FORM(ED108)
PRINT_FORM(ED111)
PRINT_FORM(ED110)
PRINT_FORM(ED201)
PRINT_FORM(ED202)
PRINT_FORM(ED203)
PRINT_FORM(ED204)
PRINT_FORM(ED205)
PRINT_FORM(ED206)
PRINT_FORM(ED207)
PRINT_FORM(ED208)
PRINT_FORM(ED209)
PRINT_FORM(ED210)
PRINT_FORM(ED211)
PRINT_FORM(ED213)
PRINT_FORM(ED214)
PRINT_FORM(ED215)
PRINT_FORM(ED217)
PRINT_FORM(ED218)
PRINT_FORM(ED219)
PRINT_FORM(ED220)
PRINT_FORM(ED221)
PRINT_FORM(ED222)
PRINT_FORM(NsiRequest)
PRINT_FORM(ED240)
PRINT_FORM(ED241)
PRINT_FORM(ED242)
PRINT_FORM(ED243)
PRINT_FORM(ED244)
PRINT_FORM(ED273)
PRINT_FORM(ED274)
PRINT_FORM(ED275)
PRINT_FORM(ED276)
PRINT_FORM(ED301)
PRINT_FORM(ED306)
PRINT_FORM(ED318)
PRINT_FORM(ED319)
PRINT_FORM(ED330)
PRINT_FORM(ED331)
PRINT_FORM(ED332)
PRINT_FORM(ED333)
PRINT_FORM(ED373)
PRINT_FORM(ED374)
PRINT_FORM(ED375)
PRINT_FORM(ED378)
PRINT_FORM(ED379)
PRINT_FORM(ED380)
PRINT_FORM(ED381)
PRINT_FORM(ED382)
PRINT_FORM(ED383)
PRINT_FORM(ED385)
PRINT_FORM(ED393)
PRINT_FORM(ED499)
PRINT_FORM(ED501)
PRINT_FORM(ED999)
PRINT_FORM(Envelope)
PRINT_FORM(Receipt)
PRINT_FORM(PacketEPD)
PRINT_FORM(PacketESID)
PRINT_FORM(PacketEID)
