/*
 * Drives the application's start-up through mMain::Main with its dialogs scripted: a
 * ScriptedDialogHost records message boxes instead of showing them, and a ModalDriver records the
 * title of each modal window and answers those it has a handler for. init empties the stored
 * settings and turns messages off before each test, and cleanup closes any main window a start-up
 * left, so every test begins with no window and no settings. The tests check which windows a first
 * run and a vanished catalogue bring up, the splash screen, and the status a fresh CApplication
 * reports.
 */
#include "app/CApplication.h"
#include "app/frmSplash.h"
#include "app/mMain.h"
#include "base/mGlobFc.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestSettings.h"
#include "sysdb/CSetting.h"
#include "ui/frmMDI.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The settings section that holds the catalogue location; the deleted-catalogue test writes its
// DatabaseFile key.
const QString Database = QStringLiteral("Database");

// Closes the main window a start-up left open, which releases the application.
void CloseMainWindow() {
    if (frmMDI* window = frmMDI::Instance()) {
        window->close();
        // Deferred deletions are delivered at once, so a window deleted later by its close is
        // already gone when the check below asks for the instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A failing QVERIFY here returns only from this helper, but it still marks the running test as
    // failed.
    QVERIFY(!frmMDI::Instance());
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    // Empty settings make each start-up a first run unless the test writes a location; messages
    // start off, so any dialog the host records was switched on by start-up itself.
    void init() {
        TestSettings::Clear();
        mGlobFc::SetShowError(false);
    }

    void cleanup() { CloseMainWindow(); }

    void firstRunShowsWelcomeThenSettings() {
        ScriptedDialogHost host;
        ModalDriver driver;
        bool mainWindowShownFirst = false;
        // Runs when the first-run welcome appears; it notes whether the main window was already
        // showing at that moment, then accepts the dialog so start-up can go on.
        driver.On(QStringLiteral("První spuštění aplikace"), [&](QWidget* window) {
            mainWindowShownFirst = frmMDI::Instance() && frmMDI::Instance()->isVisible();
            qobject_cast<QDialog*>(window)->accept();
        });

        mMain::Main();

        // Accepting the welcome leads straight to the settings dialog, and no other modal window
        // appears.
        QCOMPARE(driver.Titles, QStringList({"První spuštění aplikace", "Nastavení"}));
        QVERIFY(mainWindowShownFirst);
        // A first run has no catalogue location, so start-up shows no message box at all.
        QVERIFY(host.ShownDialogs.isEmpty()); // the catalogue is not even opened
        QVERIFY(frmMDI::Instance() && frmMDI::Instance()->isVisible());
        // Start-up turned messages on, although init had turned them off.
        QVERIFY(mGlobFc::ShowError());
    }

    void deletedCatalogueWarnsAndOpensSettingsWithoutWelcome() {
        QTemporaryDir folder;
        // The location points into an empty temporary folder, so settings exist but the file does
        // not; that is not a first run, and the welcome is skipped.
        TestSettings::Write(Database, QStringLiteral("DatabaseFile"),
                            folder.filePath(QStringLiteral("smazany.lumiskop")));
        ScriptedDialogHost host;
        ModalDriver driver;

        mMain::Main();

        QCOMPARE(driver.Titles, QStringList({"Nastavení"}));
        QCOMPARE(host.ShownDialogs.size(), 1);
        // The one message box is the invalid-settings warning; the settings dialog is the only
        // modal window.
        QVERIFY(host.ShownDialogs[0].Text.startsWith(QStringLiteral("Neplatné nastavení!")));
    }

    void splashShowsVersionAndClosesOnKeyOrClick() {
        // Each pass uses a new splash: the first is closed by a key press, the second by a click
        // on its frame.
        for (const bool byKey : {true, false}) {
            frmSplash splash;
            splash.show();
            QVERIFY(QTest::qWaitForWindowExposed(&splash));
            QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version %1.%2.%3")
                                                    .arg(LUMISKOP_VERSION_MAJOR)
                                                    .arg(LUMISKOP_VERSION_MINOR)
                                                    .arg(LUMISKOP_VERSION_REVISION));
            QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            if (byKey)
                QTest::keyClick(&splash, Qt::Key_Space);
            else
                QTest::mouseClick(splash.Frame1, Qt::LeftButton);
            QVERIFY(!splash.isVisible());
        }
    }

    // A CApplication built on empty settings stops at the settings step with FirstRun, yet each of
    // its parts is still created.
    void applicationStatusFollowsTheFirstFailingStep() {
        ScriptedDialogHost host;
        CApplication application;
        QCOMPARE(application.Status(), qint32(CApplication::SettingsInvalid));
        QCOMPARE(application.Setting()->Status(), qint32(CSetting::FirstRun));
        QVERIFY(application.SysDatabase() && application.Dials() && application.DataFiles());
        QCOMPARE(application.ApplicationName(), QStringLiteral("Lumiskop"));
    }
};

// QTEST_MAIN creates the QApplication these widget tests need.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
