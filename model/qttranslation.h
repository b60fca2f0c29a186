#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own texts (standard dialogs and buttons, print dialogs, the XML
// reader's messages) in Russian, from the translations Qt ships. Returns
// the translator, installed in the application and owned by it, or nullptr
// when Qt's Russian texts are not installed; the program's own texts are
// Russian already.
QTranslator *installQtTranslator(QCoreApplication *application);

// Qt's own formats (the dates, numbers and sizes of its dialogs and
// widgets) in Russian, whatever the machine's locale. The program's own
// texts, files and print forms do not go through the locale.
void useRussianLocale();
