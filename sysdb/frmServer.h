#pragma once

#include "db/ServerLocation.h"

#include <QDialog>

class DbError;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks where a catalogue on a PostgreSQL server is: server, port, database,
// user and password. Accepts only once a connection with them has opened, so
// that the settings never receive a location that does not work; a failure is
// shown naming the server and the database, never the password.
class frmServer : public QDialog {
    Q_OBJECT

public:
    explicit frmServer(QWidget* parent = nullptr);

    // Fills the fields from a stored location (its password is not shown).
    void setLocation(const QString& location);
    // The accepted location, without the password.
    QString Location() const;
    QString Password() const;

    // The text shown when a server catalogue cannot be opened; the password
    // is left out, also where the server's own reason would repeat it.
    static QString ConnectionFailureText(const ServerLocation& location, const DbError& error,
                                         const QString& password);

    QLabel* lblHost = nullptr;
    QLineEdit* txtHost = nullptr;
    QLabel* lblPort = nullptr;
    QLineEdit* txtPort = nullptr;
    QLabel* lblDatabase = nullptr;
    QLineEdit* txtDatabase = nullptr;
    QLabel* lblUser = nullptr;
    QLineEdit* txtUser = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private slots:
    void cmdOK_Click();

private:
    QLineEdit* AddField(const QString& name, const QString& caption, const QString& toolTip, QLabel*& label);
    ServerLocation Entered() const;
    bool TestConnection(const ServerLocation& location);

    QString accepted_;
};
