/*
 * A modal login dialog. LogInNow stores the services, resets its state through Form_Load, runs the
 * dialog, and afterwards opens the settings editor if the settings button closed it. OK passes the
 * typed name and password to the system database's LogIn, and only a successful login sets the
 * result and accepts. Storno and the settings button both reject, so LogInNow returns false for
 * them.
 */
#include "sysdb/frmLogin.h"

#include "base/ApplicationServices.h"
#include "base/DialogHost.h"
#include "base/SelectOnFocus.h"
#include "base/mGlobFc.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Přihlášení..."));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Uživatelské jméno:"), this);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setToolTip(QStringLiteral("Přihlašovací jméno"));
    Label1->setBuddy(txtUserName);
    Label2 = new QLabel(QStringLiteral("Heslo:"), this);
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setToolTip(QStringLiteral("Kontrolní heslo"));
    txtPass->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(txtPass);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Provede přihlášení"));
    cmdOK->setDefault(true);
    cmdSetting = new QPushButton(QStringLiteral("&Nastavení"), this);
    cmdSetting->setObjectName(QStringLiteral("cmdSetting"));
    cmdSetting->setToolTip(QStringLiteral("Umožní změnit veškerá nastavení aplikace"));
    // Without auto-default, Enter keeps pressing OK even while this button or Storno has focus.
    cmdSetting->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("&Storno"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Odloží přihlášení na pozdději"));
    cmdCancel->setAutoDefault(false);

    auto* fields = new QGridLayout();
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(txtPass, 1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSetting);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setTabOrder(txtUserName, txtPass);
    setTabOrder(txtPass, cmdOK);
    setTabOrder(cmdOK, cmdSetting);
    setTabOrder(cmdSetting, cmdCancel);
    txtUserName->setMinimumWidth(220);
    // The minimum width is set first, so the fixed size taken from the layout's hint includes it.
    setFixedSize(sizeHint());

    SelectOnFocus::Install(txtUserName);
    SelectOnFocus::Install(txtPass);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdSetting, &QPushButton::clicked, this, &frmLogin::cmdSetting_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
}

bool frmLogin::LogInNow(ApplicationServices* application) {
    application_ = application;
    // Both flags are reset on every call, so a previous run's success or settings request does not
    // carry over.
    openSettings_ = false;
    Form_Load();
    exec();
    // The settings editor runs only after exec has returned, so it is never shown over the login
    // dialog.
    if (openSettings_ && application_)
        application_->Setting()->Edit();
    return result_;
}

void frmLogin::Form_Load() {
    result_ = false;
    txtUserName->setText(application_ ? application_->Setting()->LastUserName() : QString());
    // The settings button works only while the setting's State() is 0.
    cmdSetting->setEnabled(application_ && application_->Setting()->State() == 0);
}

void frmLogin::cmdOK_Click() {
    cmdOK->setFocus();
    password_ = txtPass->text();
    userName_ = txtUserName->text();
    // Without services the typed values are still kept for UserName() and Password(), but no login
    // is tried and the dialog stays open.
    if (!application_)
        return;
    CSysDatabase* database = application_->SysDatabase();
    // Status 1 blocks any attempt and shows a message; the dialog stays open.
    if (database->Status() == 1) {
        DialogHost::Current().Message(
            QStringLiteral("K databázi nelze provést přihlášení!") + mGlobFc::LineBreak + mGlobFc::LineBreak +
                QStringLiteral("Databáze je pravděpodobně neplatná nebo poškozená."),
            QStringLiteral("Chyba přihlášení"), DialogHost::Icon::Exclamation, DialogHost::Buttons::OK);
        return;
    }
    if (database->LogIn(userName_, -1, password_)) {
        result_ = true;
        accept();
        return;
    }
    // After a refused login, status 3 sends focus to the user name and 4 to the password;
    // otherwise focus stays on OK.
    if (database->Status() == 3)
        txtUserName->setFocus();
    else if (database->Status() == 4)
        txtPass->setFocus();
}

void frmLogin::cmdSetting_Click() {
    result_ = false;
    openSettings_ = true;
    reject();
}

void frmLogin::cmdCancel_Click() {
    result_ = false;
    reject();
}
