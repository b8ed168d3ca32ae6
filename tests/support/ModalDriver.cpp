#include "support/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

ModalDriver::ModalDriver() {
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::Poll);
    timer_.start(10);
}

namespace {
const char* const SeenProperty = "modalDriverSeen";
}

void ModalDriver::On(const QString& title, Handler handler) {
    handlers_.insert(title, std::move(handler));
}

void ModalDriver::Poll() {
    // A window is handled once; the mark goes with the window, so a later window
    // at the same address is still seen as new.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->property(SeenProperty).toBool())
        return;
    modal->setProperty(SeenProperty, true);
    Titles.append(modal->windowTitle());
    Handler handler = handlers_.value(modal->windowTitle(), [](QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    });
    // The handler runs outside this timer's slot: a handler that opens another
    // modal window blocks, and the poll must go on for that window too.
    QTimer::singleShot(0, modal, [handler, modal] { handler(modal); });
}
