/*
 * Puts Qt's own texts and formats into Russian: the translator of Qt's shipped qtbase_ru catalogue
 * is kept only when it both loads and installs, else deleted.
 */
#include "model/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *installQtTranslator(QCoreApplication *application)
{
    auto *translator = new QTranslator(application);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::location(QLibraryInfo::TranslationsPath))
        && application->installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

void useRussianLocale()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}
