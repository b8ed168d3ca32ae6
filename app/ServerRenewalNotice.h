#pragma once

#include <QObject>
#include <QString>

// Tells the user, once, that the program opened its session with the server
// anew (after a restart of the server or a lost line): the operation that
// noticed it went on, and nothing is to be done but to know it happened.
// The message waits until the operation is over, so that no window opens in
// the middle of a save; several sessions renewed together make one message.
class ServerRenewalNotice : public QObject {
    Q_OBJECT

public:
    explicit ServerRenewalNotice(QObject* parent = nullptr);
    ~ServerRenewalNotice() override;

    static QString Text(const QString& catalogue);

private:
    void Renewed(const QString& catalogue);
    void Show();

    QString catalogue_;
    bool pending_ = false;
};
