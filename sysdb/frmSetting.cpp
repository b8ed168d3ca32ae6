#include "sysdb/frmSetting.h"

#include "app/CApplication.h"
#include "app/CSetting.h"
#include "app/DialogHost.h"
#include "codelists/CDials.h"
#include "sysdb/CSysDatabase.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmSetting::frmSetting(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(QStringLiteral("Nastavení"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Zvolená databáze "), this);
    txtDatabaseFile = new QLineEdit(this);
    txtDatabaseFile->setObjectName(QStringLiteral("txtDatabaseFile"));
    txtDatabaseFile->setToolTip(QStringLiteral("Soubor databáze"));
    txtDatabaseFile->setReadOnly(true);
    txtDatabaseFile->setMinimumWidth(360);
    cmdOpen = new QPushButton(QStringLiteral("&Připojit databázi..."), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setToolTip(QStringLiteral("Otevře a připojí soubor databáze"));
    lCaption = new QLabel(this);
    lCaption->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Aplikuje změny a zavře dialog"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Storno"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Stornuje změny a zavře dialog"));
    cmdApply = new QPushButton(QStringLiteral("&Použít"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setToolTip(QStringLiteral("Aplikuje změny"));

    auto* page = new QGridLayout();
    page->addWidget(Label1, 0, 0);
    page->addWidget(txtDatabaseFile, 0, 1);
    page->addWidget(cmdOpen, 1, 1, Qt::AlignRight);
    page->addWidget(lCaption, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(page);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(cmdOpen, &QPushButton::clicked, this, &frmSetting::cmdOpen_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmSetting::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetting::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetting::cmdCancel_Click);
    connect(txtDatabaseFile, &QLineEdit::textChanged, this, [this] { SetChanged(true); });
}

void frmSetting::Edit(CSetting* setting) {
    setting_ = setting;
    Form_Load();
    exec();
}

void frmSetting::Form_Load() {
    txtDatabaseFile->setText(setting_->DatabaseFile());
    SetChanged(false);
}

void frmSetting::SetChanged(bool changed) {
    cmdApply->setEnabled(changed);
    cmdCancel->setEnabled(changed);
}

void frmSetting::cmdOpen_Click() {
    const QString start =
        setting_->DatabaseFile().isEmpty() ? QString() : QFileInfo(setting_->DatabaseFile()).path();
    const QString path = DialogHost::Current().OpenFileName(
        QStringLiteral("Umístění existujícího databázového souboru"), start,
        QStringLiteral("Katalog (*.lumiskop);;Všechny soubory (*)"));
    if (path.isEmpty())
        return;
    setting_->setDatabaseFile(path);
    if (setting_->Status() == CSetting::DatabaseFileMissing)
        return;
    txtDatabaseFile->setText(path);
    CApplication* application = setting_->Application();
    if (application && application->SysDatabase()->State() != 0)
        application->LogOut();
}

void frmSetting::cmdApply_Click() {
    if (!cmdApply->isEnabled())
        return;
    setting_->Save();
    CApplication* application = setting_->Application();
    if (setting_->Init() && application && application->SysDatabase()->Init(application)) {
        if (application->LogIn())
            application->Dials()->Init(application);
    }
    SetChanged(false);
}

void frmSetting::cmdOK_Click() {
    cmdApply_Click();
    accept();
}

void frmSetting::cmdCancel_Click() {
    setting_->Read();
    SetChanged(false);
    reject();
}
