#include "shell/dialogplace.h"

#include <QDialog>
#include <QEvent>

namespace {

// Takes the place of the dialog it watches, once it hides, as the
// program's own.
class CKeptPlace : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            static_cast<QWidget *>(watched)->setAttribute(Qt::WA_Moved);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepPlace(QDialog *dialog)
{
    dialog->installEventFilter(new CKeptPlace(dialog));
}
