#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestApplication.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"
#include "sysdb/frmLogin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString LoginTitle = QStringLiteral("Přihlášení...");

// Types into the open login dialog and presses OK; returns the dialog for checks.
frmLogin* TypeAndConfirm(QWidget* window, const QString& name, const QString& password) {
    auto* dialog = qobject_cast<frmLogin*>(window);
    dialog->txtUserName->setText(name);
    dialog->txtPass->setText(password);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QCoreApplication::processEvents(); // let the selection that follows the focus happen
    return dialog;
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void init() { mGlobFc::SetShowError(true); }

    void wrongInputKeepsTheDialogOpenAndFocusesTheBox_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("focused");
        QTest::newRow("empty name") << ""
                                    << ""
                                    << ""
                                    << "cmdOK";
        QTest::newRow("unknown name") << "nikdo"
                                      << ""
                                      << "Neplatné uživatelské jméno!"
                                      << "txtUserName";
        QTest::newRow("wrong password") << "Admin"
                                        << "heslo"
                                        << "Neplatné heslo!"
                                        << "txtPass";
    }

    void wrongInputKeepsTheDialogOpenAndFocusesTheBox() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, warning);
        QFETCH(QString, focused);
        TestApplication fixture;
        QVERIFY(fixture.Start());
        ScriptedDialogHost host;
        ModalDriver driver;
        QString focusedName;
        bool stayedOpen = false;
        bool textSelected = false;
        driver.On(LoginTitle, [&](QWidget* window) {
            frmLogin* dialog = TypeAndConfirm(window, name, password);
            stayedOpen = dialog->isVisible();
            focusedName = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            if (auto* box = qobject_cast<QLineEdit*>(dialog->focusWidget()))
                textSelected = box->selectedText() == box->text();
            dialog->reject();
        });

        QVERIFY(!fixture.Application().LogIn());

        QVERIFY(stayedOpen);
        QCOMPARE(focusedName, focused);
        QVERIFY(textSelected || focused == QLatin1String("cmdOK"));
        QCOMPARE(host.MessageTexts(), warning.isEmpty() ? QStringList() : QStringList({warning}));
        QCOMPARE(fixture.Application().SysDatabase()->State(), qint32(0));
    }

    void successfulLoginIsOfferedNextTime() {
        TestApplication fixture;
        QVERIFY(fixture.Start());
        ScriptedDialogHost host;
        ModalDriver driver;
        QStringList offered;
        driver.On(LoginTitle, [&](QWidget* window) {
            auto* dialog = qobject_cast<frmLogin*>(window);
            offered << dialog->txtUserName->text();
            if (offered.size() == 1)
                TypeAndConfirm(window, QStringLiteral("admin"), QString());
            else
                dialog->reject();
        });

        QVERIFY(fixture.Application().LogIn());
        QVERIFY(fixture.Application().LogOut());
        QVERIFY(!fixture.Application().LogIn());

        QCOMPARE(offered, QStringList({"", "Admin"}));
        QVERIFY(host.ShownDialogs.isEmpty());
    }

    void damagedCatalogueRefusesLogin() {
        TestApplication fixture;
        fixture.Execute(QStringLiteral("DELETE FROM TProperties WHERE Name = 'minID'"));
        ScriptedDialogHost host;
        fixture.Start();
        host.Clear();
        ModalDriver driver;
        driver.On(LoginTitle, [&](QWidget* window) {
            TypeAndConfirm(window, QStringLiteral("Admin"), QString());
            window->close();
        });

        QVERIFY(!fixture.Application().LogIn());

        QCOMPARE(host.Messages().size(), 1);
        QCOMPARE(host.Messages()[0].Title, QStringLiteral("Chyba přihlášení"));
        QCOMPARE(host.Messages()[0].Text,
                 QStringLiteral("K databázi nelze provést přihlášení!\r\n\r\n"
                                "Databáze je pravděpodobně neplatná nebo poškozená."));
    }

    void settingsButtonOpensSettingsUnlessTheyAreOpen() {
        TestApplication fixture;
        QVERIFY(fixture.Start());
        ScriptedDialogHost host;
        ModalDriver driver;
        QList<bool> settingsEnabled;
        int logins = 0;
        driver.On(LoginTitle, [&](QWidget* window) {
            auto* dialog = qobject_cast<frmLogin*>(window);
            settingsEnabled << dialog->cmdSetting->isEnabled();
            if (++logins == 1)
                QTest::mouseClick(dialog->cmdSetting, Qt::LeftButton);
            else
                dialog->reject();
        });
        driver.On(QStringLiteral("Nastavení"), [&](QWidget* window) {
            // A login run from within the settings dialog cannot open them again.
            fixture.Application().LogIn();
            qobject_cast<QDialog*>(window)->reject();
        });

        QVERIFY(!fixture.Application().LogIn());

        QCOMPARE(driver.Titles, QStringList({LoginTitle, "Nastavení", LoginTitle}));
        QCOMPARE(settingsEnabled, QList<bool>({true, false}));
        QCOMPARE(fixture.Application().Setting()->State(), qint32(0));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
