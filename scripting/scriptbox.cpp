/*
 * Routes each scripting message to the handler set last or, when none is set, to a modal box.
 */
#include "scripting/scriptbox.h"

namespace {

ScriptBox::Handler &handler()
{
    static ScriptBox::Handler instance;
    return instance;
}

} // namespace

void ScriptBox::show(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    // An empty std::function tests false, so clearing the handler brings the real box back.
    if (handler()) {
        handler()(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.exec();
}

void ScriptBox::setHandler(const Handler &newHandler)
{
    handler() = newHandler;
}
