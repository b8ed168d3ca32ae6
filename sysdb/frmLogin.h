#pragma once

#include <QDialog>

class ApplicationServices;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a user name and password and logs the user in.
class frmLogin : public QDialog {
    Q_OBJECT

public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Shows the dialog modally; true when a login succeeded in it.
    bool LogInNow(ApplicationServices* application);

    // What was typed at the last press of OK.
    QString UserName() const { return userName_; }
    QString Password() const { return password_; }

    QLabel* Label1 = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtPass = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSetting = nullptr;
    QPushButton* cmdCancel = nullptr;

private slots:
    void cmdOK_Click();
    void cmdSetting_Click();
    void cmdCancel_Click();

private:
    void Form_Load();

    QString userName_;
    QString password_;
    bool result_ = false;
    bool openSettings_ = false;
    ApplicationServices* application_ = nullptr;
};
