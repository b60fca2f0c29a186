#pragma once

// The message boxes of the scripting side: modal, without a parent window,
// with one OK button. Tests set a handler that takes them instead.

#include <QMessageBox>

#include <functional>

namespace ScriptBox {

using Handler = std::function<void(QMessageBox::Icon icon, const QString &title, const QString &text)>;

void show(QMessageBox::Icon icon, const QString &title, const QString &text);
// An empty handler shows real boxes again.
void setHandler(const Handler &handler);

} // namespace ScriptBox
