#pragma once

// The user's input while a script runs and the windows are disabled: Esc
// asks for the stop at once; keys, and clicks on disabled widgets, are kept
// and delivered in order once the run is over, so that nothing typed is
// lost. A box that the script shows gets its input as usual, and so do
// the widgets left enabled (the stop button, the console).

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class CRunInput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~CRunInput() override;

    // Starts keeping input; until release, the events it keeps reach no
    // widget.
    void hold();
    // Stops keeping input and delivers what was kept, in order, once the
    // event loop runs again.
    void release();

signals:
    void escapePressed();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    void deliver();

    std::vector<Held> held;
    bool holding = false;
};
