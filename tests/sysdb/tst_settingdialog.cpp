/*
 * Drives the settings dialog: a ModalDriver catches the modal window by its title and hands it to
 * a test handler, while a ScriptedDialogHost answers input, file and message boxes from queued
 * answers and records what was shown. Each test logs into a fresh RecordsCatalog fixture built in
 * init. It then opens the dialog through the application's setting object, works its widgets
 * directly, and checks the dialog's state and then the catalogue database. The host is created
 * before the catalogue and reset after it, so it exists for the catalogue's whole lifetime.
 */
#include "app/CApplication.h"
#include "support/ModalDriver.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestSettings.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"
#include "sysdb/frmSetting.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Title the ModalDriver matches to recognise the settings dialog; if the dialog shows another
// title, no handler runs and WithDialog's QVERIFY(handled) fails.
const QString SettingsTitle = QStringLiteral("Nastavení");

// Returns the text of every row in list order, so comparisons check both which users are listed
// and their order.
QStringList Items(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

void Select(QListWidget* list, const QString& name) {
    // When no row matches exactly, findItems returns an empty list, value(0) yields nullptr and
    // setCurrentItem clears the current row instead of crashing.
    list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
}

// Types a new password into both boxes as the user would.
void TypePasswords(frmSetting* dialog, const QString& first, const QString& second) {
    // setText alone does not emit textEdited, which fires only on user edits, so it is emitted by
    // hand to reach the dialog's typing handlers; the first box is filled before the second.
    for (const auto& [box, text] :
         {std::pair{dialog->txtPass1, first}, std::pair{dialog->txtPass2, second}}) {
        box->setText(text);
        emit box->textEdited(text);
    }
}

} // namespace

// The settings dialog: the users page for the administrator and for another
// user, adding, removing and setting passwords, and what Apply and Storno do
// with the catalogue file.
class TestSettingDialog : public QObject {
    Q_OBJECT

private:
    // Scripted answers for input and file boxes plus the record of every box shown; recreated per
    // test so queues and records never leak between rows.
    std::unique_ptr<ScriptedDialogHost> host;
    std::unique_ptr<RecordsCatalog> catalog;

    // Both pointers come from the catalogue fixture and are valid only between init and cleanup.
    CApplication* Application() const { return catalog->Application(); }
    CSysDatabase* Database() const { return Application()->SysDatabase(); }

    // Opens the settings dialog and runs the handler on it; the handler closes it.
    void WithDialog(const std::function<void(frmSetting*)>& handler) {
        // The driver runs the lambda while Edit below is blocked inside the modal dialog.
        ModalDriver driver;
        // Stays false if no window with the settings title appeared, which makes the QVERIFY after
        // Edit fail.
        bool handled = false;
        driver.On(SettingsTitle, [&](QWidget* window) {
            handler(qobject_cast<frmSetting*>(window));
            handled = true;
            // Handlers may already have closed the dialog, for example with Storno; rejecting only
            // a visible window avoids a second close and otherwise guarantees that Edit returns.
            if (window->isVisible())
                qobject_cast<QDialog*>(window)->reject();
        });
        // Blocks until the dialog closes, so everything after it sees the state the handler left.
        Application()->Setting()->Edit();
        QVERIFY(handled);
    }

private slots:
    // Runs before every test function and every data row, so each row gets an empty answer queue
    // and a newly built catalogue.
    void init() {
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        // Shows the fixture's own error text when the catalogue could not be built.
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
    }

    void cleanup() {
        catalog.reset();
        host.reset();
    }

    // Three rows: nobody logged in, the administrator, and an ordinary user; listed is the
    // expected user list in order and manages says whether Add and Remove are offered.
    void usersPageFollowsWhoIsLoggedIn_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<bool>("manages");
        QTest::newRow("nobody") << QString() << QStringList() << false;
        QTest::newRow("administrator") << "Admin" << QStringList({"Admin", "novak", "svobodova"}) << true;
        QTest::newRow("another user") << "novak" << QStringList({"novak"}) << false;
    }

    void usersPageFollowsWhoIsLoggedIn() {
        QFETCH(QString, user);
        QFETCH(QStringList, listed);
        QFETCH(bool, manages);
        // An empty user means no login at all, and the dialog then has no users page.
        if (!user.isEmpty())
            QVERIFY(catalog->LogIn(user));
        WithDialog([&](frmSetting* dialog) {
            QCOMPARE(dialog->HasUsersTab(), !user.isEmpty());
            // Apply and Storno start disabled because nothing has been changed yet.
            QVERIFY(!dialog->cmdApply->isEnabled() && !dialog->cmdCancel->isEnabled());
            QCOMPARE(dialog->lCaption->text(),
                     QStringLiteral("Tlačítkem \"Připojit databázi\" lze připojit nezbytnou databázi"));
            if (user.isEmpty())
                return;
            // Index 1 is the users page, which exists only when somebody is logged in.
            dialog->TabStripSetting->setCurrentIndex(1);
            QCOMPARE(Items(dialog->lstUsers), listed);
            QCOMPARE(dialog->cmdAdd->isEnabled(), manages);
            // With no row selected the password boxes and the change button stay disabled.
            QVERIFY(!dialog->txtPass1->isEnabled() && !dialog->cmdChangePass->isEnabled());

            Select(dialog->lstUsers, user);
            QVERIFY(dialog->txtPass1->isEnabled() && dialog->txtPass2->isEnabled());
            // Ten asterisks are a placeholder; the stored password itself is never put into the
            // box.
            QCOMPARE(dialog->txtPass1->text(), QStringLiteral("**********"));
            // Nobody removes the administrator, and only the administrator removes anybody.
            QVERIFY(!dialog->cmdRemove->isEnabled());
            // Only the administrator row checks that selecting another user enables Remove.
            if (manages) {
                Select(dialog->lstUsers, QStringLiteral("novak"));
                QVERIFY(dialog->cmdRemove->isEnabled());
            }
        });
    }

    void administratorAddsAndRemovesUsers() {
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        // The three answers are used in order by the three Add clicks: a name with surrounding
        // blanks that is listed trimmed, an existing name, and blanks only.
        host->InputAnswers.enqueue(QStringLiteral("  dvorak "));
        host->InputAnswers.enqueue(QStringLiteral("novak"));
        host->InputAnswers.enqueue(QStringLiteral("   "));
        WithDialog([&](frmSetting* dialog) {
            dialog->TabStripSetting->setCurrentIndex(1);
            dialog->cmdAdd->click();
            // The new user is appended at the end of the list and becomes the current row.
            QCOMPARE(Items(dialog->lstUsers).last(), QStringLiteral("dvorak"));
            QCOMPARE(dialog->lstUsers->currentItem()->text(), QStringLiteral("dvorak"));
            dialog->cmdAdd->click(); // a name that exists
            dialog->cmdAdd->click(); // blanks only: nothing happens
            // Three original users plus one added gives 4; the duplicate and blank answers added
            // nothing.
            QCOMPARE(Items(dialog->lstUsers).size(), 4);

            Select(dialog->lstUsers, QStringLiteral("novak"));
            dialog->cmdRemove->click();
            // Removing a row keeps the remaining rows in their order.
            QCOMPARE(Items(dialog->lstUsers), QStringList({"Admin", "svobodova", "dvorak"}));
        });
        QCOMPARE(host->ShownDialogs[0].Kind, QStringLiteral("input"));
        QCOMPARE(host->ShownDialogs[0].Title, QStringLiteral("Nový uživatel..."));
        QCOMPARE(host->ShownDialogs[0].Text, QStringLiteral("Jméno nového uživatele"));
        // Only one message in all: the duplicate name raises it, the blank answer raises none.
        QCOMPARE(host->MessageTexts(), QStringList({"Uživatel se jménem 'novak' již existuje!"}));
        // The add and the remove reached the database even though the dialog was closed by reject,
        // with no Apply.
        QVERIFY(Database()->UserID(QStringLiteral("dvorak")) > 0);
        QCOMPARE(Database()->UserID(QStringLiteral("novak")), qint32(0));
    }

    // Rows: boxes that differ only in one accented letter, a user setting their own password, and
    // the administrator setting an empty one.
    void passwordChange_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("boxes differ") << "novak"
                                      << "tajne"
                                      << "tajné"
                                      << "Neplatný pokus o změnu hesla..."
                                      << "Změna hesla nebyla provedena!\r\nZadané heslo a stvrzení hesla si "
                                         "neodpovídají.";
        QTest::newRow("own password") << "novak"
                                      << "tajne"
                                      << "tajne"
                                      << "Změna hesla..."
                                      << "Změna hesla byla úspěšně provedena!";
        QTest::newRow("empty password") << "Admin"
                                        << ""
                                        << ""
                                        << "Změna hesla..."
                                        << "Změna hesla byla úspěšně provedena!";
    }

    void passwordChange() {
        QFETCH(QString, user);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QVERIFY(catalog->LogIn(user));
        // The change is expected to go through exactly when both boxes hold the same text.
        const bool sets = first == second;
        WithDialog([&](frmSetting* dialog) {
            dialog->TabStripSetting->setCurrentIndex(1);
            Select(dialog->lstUsers, user);
            TypePasswords(dialog, first, second);
            // Typing enables the change button and makes it the default one, so Enter triggers it.
            QVERIFY(dialog->cmdChangePass->isEnabled() && dialog->cmdChangePass->isDefault());
            dialog->cmdChangePass->click();
            // After a change the boxes go back to their placeholder; after a
            // mismatch the typing stays for the user to correct.
            QCOMPARE(dialog->txtPass1->text(), sets ? QStringLiteral("**********") : first);
            QCOMPARE(dialog->cmdChangePass->isEnabled(), !sets);
        });
        // Each attempt shows exactly one message, and its icon tells success from mismatch.
        QCOMPARE(host->Messages().size(), 1);
        QCOMPARE(host->Messages()[0].Title, title);
        QCOMPARE(host->Messages()[0].Text, text);
        QCOMPARE(host->Messages()[0].IconShown,
                 sets ? DialogHost::Icon::Information : DialogHost::Icon::Exclamation);
        // The password set is the one the next login needs; after a mismatch
        // the user still has none.
        QVERIFY(catalog->LogOut());
        // Forgets the boxes from the dialog run so later checks only see what the login raises.
        host->Clear();
        QVERIFY(Database()->LogIn(user, -1, sets ? first : QString()));
        // Only a non-empty password is also tried against a wrong one.
        if (sets && !first.isEmpty()) {
            QVERIFY(catalog->LogOut());
            QVERIFY(!Database()->LogIn(user, -1, QStringLiteral("jine")));
        }
    }

    // A file holding plain text is offered as a catalogue and accepted into the path box; Apply
    // then fails to open it.
    void applyWithABrokenCatalogueRemovesTheUsersPage() {
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        QTemporaryDir folder;
        const QString broken = folder.filePath(QStringLiteral("poskozeny.lumiskop"));
        {
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("tohle není katalog");
        }
        // Answer for the file dialog that cmdOpen raises.
        host->FileAnswers.enqueue(broken);
        // A driver is used directly so the handler can record the users page state after Apply and
        // the test can check the window titles afterwards.
        ModalDriver driver;
        bool usersTabAfterApply = true;
        driver.On(SettingsTitle, [&](QWidget* window) {
            auto* dialog = qobject_cast<frmSetting*>(window);
            dialog->cmdOpen->click();
            QCOMPARE(dialog->txtDatabaseFile->text(), broken);
            // Choosing a file logs out at once, before Apply is pressed.
            QCOMPARE(Database()->State(), qint32(0)); // the old catalogue is left at once
            QVERIFY(dialog->HasUsersTab());
            dialog->cmdApply->click();
            // Kept in a variable outside the handler and checked once Edit has returned.
            usersTabAfterApply = dialog->HasUsersTab();
            QVERIFY(!dialog->cmdApply->isEnabled());
            dialog->reject();
        });
        Application()->Setting()->Edit();

        QVERIFY(!usersTabAfterApply);
        // Only the settings window appeared, so a failed Apply does not ask for a login.
        QCOMPARE(driver.Titles, QStringList({SettingsTitle})); // no login dialog
        QCOMPARE(host->Messages().size(), 1);
        QVERIFY(host->Messages()[0].Text.startsWith(QStringLiteral("Databáze...")));
        // The broken path is still written to the stored settings although opening it failed.
        QCOMPARE(TestSettings::ReadValue(QStringLiteral("Database"), QStringLiteral("DatabaseFile")), broken);
    }

    void stornoAndClosingRestoreTheStoredPath() {
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        // The copy made below is a valid catalogue at a different path, so only the path differs
        // between the two.
        const QString stored = Application()->Setting()->DatabaseFile();
        QTemporaryDir folder;
        const QString other = folder.filePath(QStringLiteral("jiny.lumiskop"));
        QVERIFY(QFile::copy(stored, other));
        // Two rounds: first the Storno button, then reject as the close box or Esc does.
        for (const bool byStorno : {true, false}) {
            // Each round logs in again because choosing a file in the round before logged out.
            QVERIFY(Database()->LogIn(QStringLiteral("Admin"), -1, QString()));
            host->FileAnswers.enqueue(other);
            WithDialog([&](frmSetting* dialog) {
                dialog->cmdOpen->click();
                QVERIFY(dialog->cmdCancel->isEnabled());
                if (byStorno)
                    dialog->cmdCancel->click();
                else
                    dialog->reject(); // the close box or Esc
            });
            // Neither way of leaving keeps the chosen path.
            QCOMPARE(Application()->Setting()->DatabaseFile(), stored);
            // The logout done by choosing the file stays done.
            QCOMPARE(Database()->State(), qint32(0));
        }
        // A missing file changes nothing and warns.
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        // A name that does not exist in the temporary folder.
        host->FileAnswers.enqueue(folder.filePath(QStringLiteral("neni.lumiskop")));
        WithDialog([&](frmSetting* dialog) {
            dialog->cmdOpen->click();
            // The path box keeps the stored path when the chosen file is missing.
            QCOMPARE(dialog->txtDatabaseFile->text(), stored);
        });
        // Still -1, the logged-in state set before the dialog: a missing file does not log out.
        QCOMPARE(Database()->State(), qint32(-1));
        QVERIFY(host->MessageTexts().last().startsWith(QStringLiteral("Neplatné nastavení!")));
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSettingDialog)
#include "tst_settingdialog.moc"
