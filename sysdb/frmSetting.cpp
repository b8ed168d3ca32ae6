/*
 * The settings dialog. Edit binds it to a setting and the system database, Form_Load shows the
 * stored location, and exec runs it. The database page picks a catalogue file, converting an old
 * Access file through CatalogImporter first, or a server location through frmServer; each choice
 * is written into the setting at once and logs out of the old catalogue, while Apply saves,
 * reinitialises and logs in. The users page is a tab present only while the system database
 * reports a State other than 0. The enabled state of Apply and Storno records unapplied changes,
 * which Storno or closing discards by rereading the setting.
 */
#include "sysdb/frmSetting.h"

#include "base/ApplicationServices.h"
#include "base/DialogHost.h"
#include "base/SelectOnFocus.h"
#include "base/StringTable.h"
#include "base/Twips.h"
#include "base/mGlobFc.h"
#include "catalog/CatalogImporter.h"
#include "db/ServerLocation.h"
#include "jet/JetFile.h"
#include "jet/SourceError.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"
#include "sysdb/frmServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr qint32 CaptionNumber = 101;
// Tab data that marks the users tab, so TabStripSetting_Click recognises it by tag rather than by
// position.
const QString UsersKey = QStringLiteral("Users");
// What the password boxes hold until the user types a new password.
const QString PasswordPlaceholder = QStringLiteral("**********");
const QString ConversionTitle = QStringLiteral("Převod katalogu...");

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& toolTip) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    // Not auto-default, so Enter keeps going to whichever button was made default, OK or Nastavit
    // nové heslo.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakePasswordBox(QWidget* parent, const QString& name, QLabel* label) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    // One asterisk a character, whatever the style would draw.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // Disabled until lstUsers_Click finds a selected user.
    box->setEnabled(false);
    label->setBuddy(box);
    box->setAccessibleName(label->text());
    SelectOnFocus::Install(box);
    return box;
}

} // namespace

frmSetting::frmSetting(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(QStringLiteral("Nastavení"));
    setModal(true);

    TabStripSetting = new QTabWidget(this);
    TabStripSetting->setObjectName(QStringLiteral("TabStripSetting"));
    BuildDatabasePage();
    BuildUsersPage();
    // Only the database page is a tab at first; ShowUsersTab adds and removes the users page, and
    // HasUsersTab counts on there being at most these two tabs.
    TabStripSetting->addTab(F0, QStringLiteral("&Databáze"));
    TabStripSetting->setTabToolTip(0, QStringLiteral("Volba databázového souboru"));

    cmdOK = MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"),
                       QStringLiteral("Aplikuje změny a zavře dialog"));
    cmdOK->setDefault(true);
    cmdCancel = MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Storno"),
                           QStringLiteral("Stornuje změny a zavře dialog"));
    cmdApply = MakeButton(this, QStringLiteral("cmdApply"), QStringLiteral("&Použít"),
                          QStringLiteral("Aplikuje změny"));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStripSetting, 1);
    layout->addLayout(buttons);
    resize(Twips::ToPixels(7800), Twips::ToPixels(4500));

    connect(cmdOK, &QPushButton::clicked, this, &frmSetting::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetting::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmSetting::cmdApply_Click);
    // Only the current tab's page is enabled.
    connect(TabStripSetting, &QTabWidget::currentChanged, this, &frmSetting::TabStripSetting_Click);
}

void frmSetting::BuildDatabasePage() {
    F0 = new QWidget(this);
    F0->setObjectName(QStringLiteral("F0"));
    Label1 = new QLabel(QStringLiteral("Zvolená databáze "), F0);
    txtDatabaseFile = new QLineEdit(F0);
    txtDatabaseFile->setObjectName(QStringLiteral("txtDatabaseFile"));
    txtDatabaseFile->setToolTip(QStringLiteral("Soubor databáze"));
    txtDatabaseFile->setAccessibleName(Label1->text().trimmed());
    // The path changes only through the buttons; each change of the text, including the one
    // Form_Load makes, marks the dialog changed.
    txtDatabaseFile->setReadOnly(true);
    txtDatabaseFile->setMinimumWidth(300);
    Label1->setBuddy(txtDatabaseFile);
    cmdOpen = MakeButton(F0, QStringLiteral("cmdOpen"), QStringLiteral("&Připojit databázi..."),
                         QStringLiteral("Otevře a připojí soubor databáze"));
    cmdServer = MakeButton(F0, QStringLiteral("cmdServer"), QStringLiteral("Připojit se&rver..."),
                           QStringLiteral("Připojí katalog v databázi na serveru PostgreSQL"));
    lCaption = new QLabel(F0);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    lCaption->setWordWrap(true);
    lblConvert = new QLabel(F0);
    lblConvert->setObjectName(QStringLiteral("lblConvert"));
    lblConvert->hide();
    prgConvert = new QProgressBar(F0);
    prgConvert->setObjectName(QStringLiteral("prgConvert"));
    prgConvert->setAccessibleName(QStringLiteral("Průběh převodu katalogu"));
    prgConvert->hide();
    // The opener is kept in a member and called by OpenForConversion; this default opens the file
    // as a JetFile with the given password.
    OpenOldCatalogue = [](const QString& path, const QString& password) -> std::unique_ptr<TableSource> {
        return std::make_unique<JetFile>(path, password);
    };

    auto* page = new QGridLayout(F0);
    page->addWidget(Label1, 0, 0);
    page->addWidget(txtDatabaseFile, 0, 1);
    auto* choices = new QHBoxLayout();
    choices->addStretch();
    choices->addWidget(cmdOpen);
    choices->addWidget(cmdServer);
    page->addLayout(choices, 1, 1);
    page->addWidget(lCaption, 2, 0, 1, 2);
    page->addWidget(lblConvert, 3, 0, 1, 2);
    page->addWidget(prgConvert, 4, 0, 1, 2);
    page->setRowStretch(5, 1);
    page->setColumnStretch(1, 1);

    connect(cmdOpen, &QPushButton::clicked, this, &frmSetting::cmdOpen_Click);
    connect(cmdServer, &QPushButton::clicked, this, &frmSetting::cmdServer_Click);
    connect(txtDatabaseFile, &QLineEdit::textChanged, this, [this] { SetChanged(true); });
}

void frmSetting::BuildUsersPage() {
    F1 = new QWidget(this);
    F1->setObjectName(QStringLiteral("F1"));
    // Kept hidden until ShowUsersTab adds it as a tab.
    F1->hide();
    Label4 = new QLabel(QStringLiteral("Uživatelé databáze:"), F1);
    lstUsers = new QListWidget(F1);
    lstUsers->setObjectName(QStringLiteral("lstUsers"));
    lstUsers->setToolTip(QStringLiteral("Seznam uživatelů databáze"));
    lstUsers->setAccessibleName(Label4->text());
    Label4->setBuddy(lstUsers);
    cmdAdd = MakeButton(F1, QStringLiteral("cmdAdd"), QStringLiteral("Přidat..."),
                        QStringLiteral("Přidá nového uživatele"));
    cmdRemove = MakeButton(F1, QStringLiteral("cmdRemove"), QStringLiteral("Odstranit..."),
                           QStringLiteral("Odstraní aktuálně vybraného uživatele"));

    Frame1 = new QGroupBox(QStringLiteral("Uživatelské heslo..."), F1);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label2 = new QLabel(QStringLiteral("Heslo:"), Frame1);
    txtPass1 = MakePasswordBox(Frame1, QStringLiteral("txtPass1"), Label2);
    Label3 = new QLabel(QStringLiteral("Stvrzení hesla:"), Frame1);
    txtPass2 = MakePasswordBox(Frame1, QStringLiteral("txtPass2"), Label3);
    cmdChangePass = MakeButton(Frame1, QStringLiteral("cmdChangePass"), QStringLiteral("Nastavit nové heslo"),
                               QStringLiteral("Zkontroluje a nastaví nově zadané heslo"));
    // Enabled only by txtPass_Change, once a password box has been edited.
    cmdChangePass->setEnabled(false);

    auto* password = new QGridLayout(Frame1);
    password->addWidget(Label2, 0, 0);
    password->addWidget(txtPass1, 0, 1);
    password->addWidget(Label3, 1, 0);
    password->addWidget(txtPass2, 1, 1);
    password->addWidget(cmdChangePass, 2, 0, 1, 2, Qt::AlignRight);
    password->setRowStretch(3, 1);
    auto* listButtons = new QHBoxLayout();
    listButtons->addWidget(cmdAdd);
    listButtons->addWidget(cmdRemove);
    listButtons->addStretch();
    auto* left = new QVBoxLayout();
    left->addWidget(Label4);
    left->addWidget(lstUsers, 1);
    left->addLayout(listButtons);
    auto* page = new QHBoxLayout(F1);
    page->addLayout(left, 1);
    page->addWidget(Frame1, 1);
    setTabOrder(lstUsers, cmdAdd);
    setTabOrder(cmdAdd, cmdRemove);
    setTabOrder(cmdRemove, txtPass1);
    setTabOrder(txtPass1, txtPass2);
    setTabOrder(txtPass2, cmdChangePass);

    connect(lstUsers, &QListWidget::itemSelectionChanged, this, &frmSetting::lstUsers_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSetting::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmSetting::cmdRemove_Click);
    connect(cmdChangePass, &QPushButton::clicked, this, &frmSetting::cmdChangePass_Click);
    // textEdited fires for typing only, so the placeholders that lstUsers_Click writes with
    // setText do not enable the change button.
    connect(txtPass1, &QLineEdit::textEdited, this, &frmSetting::txtPass_Change);
    connect(txtPass2, &QLineEdit::textEdited, this, &frmSetting::txtPass_Change);
}

// --- Showing -----------------------------------------------------------------------

void frmSetting::Edit(CSetting* setting) {
    setting_ = setting;
    // Without a setting both pointers stay null and the path box stays empty.
    ApplicationServices* application = setting_ ? setting_->Application() : nullptr;
    sysDatabase_ = application ? application->SysDatabase() : nullptr;
    Form_Load();
    exec();
}

void frmSetting::Form_Load() {
    lCaption->setText(StringTable::Load(CaptionNumber));
    txtDatabaseFile->setText(setting_ ? ServerLocation::Shown(setting_->DatabaseFile()) : QString());
    // The users tab appears only for a valid setting with system database status -1; ShowUsersTab
    // also needs a State other than 0.
    if (setting_ && sysDatabase_ && setting_->Status() == CSetting::Valid && sysDatabase_->Status() == -1)
        ShowUsersTab(true);
    // Comes after the path was set, clearing the change flag that textChanged raised for it.
    SetChanged(false);
}

bool frmSetting::HasUsersTab() const {
    // Two tabs means the users page is present, since the database page is always the other one.
    return TabStripSetting->count() == 2;
}

void frmSetting::SetChanged(bool changed) {
    cmdApply->setEnabled(changed);
    // Storno's enabled state doubles as the unapplied-changes flag that reject reads.
    cmdCancel->setEnabled(changed);
}

void frmSetting::TabStripSetting_Click() {
    for (qint32 i = 0; i < TabStripSetting->count(); ++i)
        TabStripSetting->widget(i)->setEnabled(i == TabStripSetting->currentIndex());
    // Entering the users tab resets the password boxes and buttons for the current selection.
    if (TabStripSetting->tabBar()->tabData(TabStripSetting->currentIndex()).toString() == UsersKey)
        lstUsers_Click();
}

// --- The database page -------------------------------------------------------------

void frmSetting::cmdOpen_Click() {
    const QString start =
        setting_->DatabaseFile().isEmpty() ? QString() : QFileInfo(setting_->DatabaseFile()).path();
    QString path = DialogHost::Current().OpenFileName(
        QStringLiteral("Umístění existujícího databázového souboru"), start,
        QStringLiteral("Katalog (*.lumiskop *.mdb);;Katalog Lumiskop (*.lumiskop);;"
                       "Starší katalog MS Access (*.mdb);;Všechny soubory (*)"));
    if (path.isEmpty())
        return;
    // A conversion that is declined or fails returns before the setting is touched.
    const bool convert = JetFile::IsAccessFile(path);
    if (convert) {
        path = ConvertAccessFile(path);
        if (path.isEmpty())
            return;
    }
    // Read before setDatabaseFile replaces the old location.
    const bool leavesServer = ServerLocation::IsServerLocation(setting_->DatabaseFile());
    setting_->setDatabaseFile(path);
    // A file the setting reports missing stops here: the shown path, the change flag and the login
    // are left as they were.
    if (setting_->Status() == CSetting::DatabaseFileMissing)
        return;
    // The server's password is no business of a catalogue file.
    if (leavesServer)
        setting_->setDBPassword(QString());
    LocationChosen(path);
    // The user chose the old catalogue to work with it: the converted one is
    // connected at once.
    if (convert)
        cmdApply_Click();
}

// Connects a catalogue on a server; the dialog accepts only a location that
// opened with the password given.
void frmSetting::cmdServer_Click() {
    frmServer dialog(this);
    // A stored server location prefills the fields; a file path leaves them empty.
    dialog.setLocation(setting_->DatabaseFile());
    if (dialog.exec() != QDialog::Accepted)
        return;
    setting_->setDatabaseFile(dialog.Location());
    // The password is stored apart from the location, which frmServer returns without it.
    setting_->setDBPassword(dialog.Password());
    LocationChosen(dialog.Location());
}

// Shows the chosen catalogue and leaves the old one at once; the new one is
// connected by Apply.
void frmSetting::LocationChosen(const QString& location) {
    txtDatabaseFile->setText(ServerLocation::Shown(location));
    // Choosing the same location again (with another password, say) is a
    // change to apply as well.
    SetChanged(true);
    // Logs out only when the system database reports a State other than 0.
    if (sysDatabase_ && sysDatabase_->State() != 0)
        setting_->Application()->LogOut();
}

// Offers to convert an old Access catalogue into a new catalogue and returns
// the new catalogue's path, or an empty text when nothing was converted.
QString frmSetting::ConvertAccessFile(const QString& oldFile) {
    DialogHost& host = DialogHost::Current();
    // Any answer but Yes cancels and returns an empty path.
    if (host.Message(QStringLiteral("Zvolený soubor je starší katalog v databázi MS Access:") +
                         mGlobFc::LineBreak + QDir::toNativeSeparators(oldFile) + mGlobFc::LineBreak +
                         mGlobFc::LineBreak + QStringLiteral("Má se převést do nového katalogu?"),
                     ConversionTitle, DialogHost::Icon::Question,
                     DialogHost::Buttons::YesNo) != DialogHost::Answer::Yes)
        return {};
    const QString destination = host.SaveFileName(QStringLiteral("Umístění nového katalogu"),
                                                  CatalogImporter::DefaultDestination(oldFile),
                                                  QStringLiteral("Katalog Lumiskop (*.lumiskop)"));
    if (destination.isEmpty())
        return {};
    const std::unique_ptr<TableSource> source = OpenForConversion(oldFile);
    // An empty source means the open failed with a message shown, or the password prompt was
    // cancelled.
    if (!source)
        return {};

    CatalogImporter::Report report;
    QString error;
    bool converted = false;
    {
        // The busy pointer and the progress widgets last only for the import; they are gone before
        // any message below.
        BusyPointer busy;
        lblConvert->show();
        prgConvert->show();
        converted = CatalogImporter::Import(
            *source, destination, report, error, [this](const QString& table, qint64 done, qint64 total) {
                lblConvert->setText(QStringLiteral("Převádí se tabulka %1...").arg(table));
                // The maximum is at least 1 and the value at most the total: a total of 0 gives
                // the range 0 to 1, and 120 done of 100 shows 100.
                prgConvert->setMaximum(static_cast<int>(std::max<qint64>(total, 1)));
                prgConvert->setValue(static_cast<int>(std::min(done, total)));
                // Repaint without taking the user's clicks meanwhile.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        lblConvert->hide();
        prgConvert->hide();
    }
    if (!converted) {
        host.Message(error, ConversionTitle, DialogHost::Icon::Critical, DialogHost::Buttons::OK);
        return {};
    }
    // Notes do not stop the conversion: they are shown and the new catalogue is still used.
    if (!report.Notes.isEmpty())
        host.Message(QStringLiteral("Katalog byl převeden, ale:") + mGlobFc::LineBreak +
                         report.Notes.join(mGlobFc::LineBreak),
                     ConversionTitle, DialogHost::Icon::Information, DialogHost::Buttons::OK);
    return destination;
}

// Opens the old file with the catalogue's database password from the
// settings, and asks for another one when that does not open it.
std::unique_ptr<TableSource> frmSetting::OpenForConversion(const QString& oldFile) {
    DialogHost& host = DialogHost::Current();
    QString password = setting_->DBPassword();
    // The first pass tries the stored password with asked false. A password refusal then prompts,
    // and the loop's step sets asked, so a second refusal shows the message and gives up. Any
    // other error shows its message at once.
    for (bool asked = false;; asked = true) {
        try {
            return OpenOldCatalogue(oldFile, password);
        } catch (const SourceError& refusal) {
            if (!refusal.IsPasswordRefusal() || asked) {
                host.Message(refusal.Text(), ConversionTitle, DialogHost::Icon::Critical,
                             DialogHost::Buttons::OK);
                return nullptr;
            }
        }
        const std::optional<QString> typed = host.PasswordBox(
            QStringLiteral("Heslo databáze %1:").arg(QFileInfo(oldFile).fileName()), ConversionTitle);
        // Cancelling the prompt gives no source and no message.
        if (!typed)
            return nullptr;
        // The typed password is used only for this opening; the setting keeps its own.
        password = *typed;
    }
}

void frmSetting::cmdApply_Click() {
    // Nothing happens without unapplied changes; a converted file still gets through because
    // LocationChosen has already marked the change.
    if (!cmdApply->isEnabled())
        return;
    setting_->Save();
    // Removed first because ShowUsersTab(true) returns early while the tab exists; the list is
    // then rebuilt for the new catalogue.
    ShowUsersTab(false);
    ApplicationServices* application = setting_->Application();
    // Evaluated left to right, stopping at the first failure; on failure the users tab stays away.
    if (setting_->Init() && application && sysDatabase_ && sysDatabase_->Init(application)) {
        // The code lists belong to the catalogue: they are rebuilt for the new
        // one whether or not somebody logs in now, so that a later login does
        // not work with the lists of the old catalogue.
        if (application->BuildCodeLists())
            application->LogIn();
        ShowUsersTab(true);
    }
    // Cleared even when connecting failed, since the setting was saved either way.
    SetChanged(false);
}

void frmSetting::cmdOK_Click() {
    // Applies only if something changed, then closes as accepted either way.
    cmdApply_Click();
    accept();
}

void frmSetting::cmdCancel_Click() {
    // Rereading the stored setting drops everything chosen but not applied.
    setting_->Read();
    SetChanged(false);
    // The base reject is called directly, so frmSetting::reject does not run again.
    QDialog::reject();
}

void frmSetting::reject() {
    // Closing the dialog in any other way drops what was not applied, like
    // Storno: a path chosen and left unapplied must not be stored at the end
    // of the run.
    if (setting_ && cmdCancel->isEnabled()) {
        cmdCancel_Click();
        return;
    }
    QDialog::reject();
}

// --- The users page ----------------------------------------------------------------

bool frmSetting::IsAdministrator() const {
    // Administrator means logged in, with a State other than 0, as the user whose ID equals
    // AdminID().
    return sysDatabase_ && sysDatabase_->State() != 0 &&
           sysDatabase_->ActiveUserID() == sysDatabase_->AdminID();
}

QString frmSetting::SelectedUser() const {
    const QList<QListWidgetItem*> selected = lstUsers->selectedItems();
    // With several items selected the first is taken; none gives an empty name.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void frmSetting::ShowUsersTab(bool show) {
    if (!show) {
        if (HasUsersTab())
            TabStripSetting->removeTab(TabStripSetting->indexOf(F1));
        return;
    }
    // Nothing is added while the tab exists, without a system database, or while State is 0.
    if (HasUsersTab() || !sysDatabase_ || sysDatabase_->State() == 0)
        return;
    lstUsers->clear();
    // Anyone else sees only their own name, and so can change only their own password here.
    if (!IsAdministrator()) {
        lstUsers->addItem(sysDatabase_->ActiveUserName());
    } else {
        const qint32 count = sysDatabase_->UsersCount();
        for (qint32 i = 0; i < count; ++i)
            lstUsers->addItem(sysDatabase_->UsersName(i));
    }
    cmdAdd->setEnabled(IsAdministrator());
    cmdRemove->setEnabled(IsAdministrator());
    const int index = TabStripSetting->addTab(F1, QStringLiteral("&Uživatelé"));
    TabStripSetting->tabBar()->setTabData(index, UsersKey);
    TabStripSetting->setTabToolTip(index, QStringLiteral("Editace uživatelů a jejich hesel"));
    // The appended page is enabled only if it became the current tab, matching
    // TabStripSetting_Click.
    F1->setEnabled(TabStripSetting->currentIndex() == index);
}

void frmSetting::lstUsers_Click() {
    txtPass1->setText(PasswordPlaceholder);
    txtPass2->setText(PasswordPlaceholder);
    cmdChangePass->setEnabled(false);
    // Gives Enter back to OK after txtPass_Change moved it to Nastavit nové heslo.
    cmdOK->setDefault(true);
    const QString selected = SelectedUser();
    txtPass1->setEnabled(!selected.isEmpty());
    txtPass2->setEnabled(!selected.isEmpty());
    // Remove needs the administrator, a selection, and a selected name other than the
    // administrator's, so that account cannot be removed here.
    cmdRemove->setEnabled(!selected.isEmpty() && sysDatabase_ &&
                          selected != sysDatabase_->UserName(sysDatabase_->AdminID()) && IsAdministrator());
}

void frmSetting::txtPass_Change() {
    cmdChangePass->setEnabled(true);
    cmdChangePass->setDefault(true);
}

void frmSetting::cmdAdd_Click() {
    // Only the administrator manages users, whatever state the buttons are in.
    if (!IsAdministrator())
        return;
    const std::optional<QString> answer = DialogHost::Current().InputBox(
        QStringLiteral("Jméno nového uživatele"), QStringLiteral("Nový uživatel..."), QString());
    // The name is trimmed first; a cancelled box or a blank name adds nothing.
    const QString name = answer ? answer->trimmed() : QString();
    if (name.isEmpty())
        return;
    // When AddUser returns 0, the list is left unchanged.
    if (sysDatabase_->AddUser(name) == 0)
        return;
    auto* item = new QListWidgetItem(name, lstUsers);
    // Selecting the new item fires itemSelectionChanged, which resets the password boxes for it.
    lstUsers->setCurrentItem(item);
}

void frmSetting::cmdRemove_Click() {
    const QString selected = SelectedUser();
    if (selected.isEmpty() || !IsAdministrator())
        return;
    if (sysDatabase_->RemoveUser(-1, selected))
        delete lstUsers->selectedItems().first();
}

void frmSetting::cmdChangePass_Click() {
    cmdChangePass->setFocus();
    const QString selected = SelectedUser();
    if (selected.isEmpty() || !sysDatabase_)
        return;
    // Both boxes must match; editing just one leaves the placeholder in the other, which also
    // counts as a mismatch.
    if (txtPass1->text() != txtPass2->text()) {
        txtPass1->setFocus();
        DialogHost::Current().Message(QStringLiteral("Změna hesla nebyla provedena!") + mGlobFc::LineBreak +
                                          QStringLiteral("Zadané heslo a stvrzení hesla si neodpovídají."),
                                      QStringLiteral("Neplatný pokus o změnu hesla..."),
                                      DialogHost::Icon::Exclamation, DialogHost::Buttons::OK);
        return;
    }
    // A failed change shows nothing here and keeps the typed text.
    if (!sysDatabase_->SetPassword(txtPass1->text(), QString(), 0, selected))
        return;
    DialogHost::Current().Message(QStringLiteral("Změna hesla byla úspěšně provedena!"),
                                  QStringLiteral("Změna hesla..."), DialogHost::Icon::Information,
                                  DialogHost::Buttons::OK);
    lstUsers->setFocus();
    // Resets the boxes to the placeholder and disables the button again.
    lstUsers_Click();
}
