/*
 * Adds an event filter that selects a line edit's whole text on each focus-in, deferred until
 * control returns to the event loop.
 */
#include "base/SelectOnFocus.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

void SelectOnFocus::Install(QLineEdit* box) {
    box->installEventFilter(new SelectOnFocus(box));
}

bool SelectOnFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return QObject::eventFilter(watched, event);
}
