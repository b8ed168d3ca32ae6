#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Drives the real modal windows a test opens: each time a new modal window is
// active, records its title and hands it to the handler for that title (by
// default the window is rejected), so that no test blocks on a modal.
class ModalDriver : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(QWidget*)>;

    ModalDriver();

    // The handler for windows titled so; it must close the window sooner or later.
    void On(const QString& title, Handler handler);

    QStringList Titles;

private:
    void Poll();

    QTimer timer_;
    QHash<QString, Handler> handlers_;
};
