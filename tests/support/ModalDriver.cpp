#include "support/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

ModalDriver::ModalDriver() {
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::Poll);
    timer_.start(10);
}

void ModalDriver::On(const QString& title, Handler handler) {
    handlers_.insert(title, std::move(handler));
}

void ModalDriver::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == lastSeen_)
        return;
    lastSeen_ = modal;
    Titles.append(modal->windowTitle());
    const auto handler = handlers_.constFind(modal->windowTitle());
    if (handler != handlers_.constEnd()) {
        (*handler)(modal);
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}
