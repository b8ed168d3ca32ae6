/*
 * Exercises the MDI main window end to end: each test gets cleared settings, a fresh
 * ScriptedDialogHost, a RecordsCatalog fixture and a window shown over the catalog's application,
 * and cleanup tears them down in reverse order. Tests drive the window only through its actions
 * and menus, logging in and out either through the catalog or through the toolbar's log-in dialog.
 * They then read back captions, enabled and checked states, toolbar image indexes, stored settings
 * and the MDI child list. Modal dialogs are answered by a ModalDriver keyed on dialog title, while
 * yes/no/cancel questions take answers queued on the host beforehand.
 */
#include "app/CApplication.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "records/frmFindDataFile.h"
#include "support/ModalDriver.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestSettings.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"
#include "sysdb/frmLogin.h"
#include "ui/frmDataFile.h"
#include "ui/frmMDI.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

namespace {

// Caption by which ModalDriver recognises the log-in dialog; it has to match the dialog's window
// title exactly, diacritics included.
const QString LoginTitle = QStringLiteral("Přihlášení...");

// Lists, in the fixed order of the five toolbar keys, those whose action is enabled, so a
// comparison with a QStringList also catches an unexpected extra key.
QStringList EnabledKeys(const frmMDI& window) {
    QStringList keys;
    for (const char* key : {"LOGCHANGE", "SETTING", "DSFIND", "DSBL", "DSPL"})
        if (window.Button(QLatin1String(key))->isEnabled())
            keys << QLatin1String(key);
    return keys;
}

// Collects the image index of each of the same five keys in the same order, so a test can compare
// the whole toolbar's images before and after a change.
QList<qint32> ButtonImages(const frmMDI& window) {
    QList<qint32> images;
    for (const char* key : {"LOGCHANGE", "SETTING", "DSFIND", "DSBL", "DSPL"})
        images << window.ButtonImage(QLatin1String(key));
    return images;
}

// Opens a menu's items the way showing it would (its aboutToShow handlers run).
void Open(QMenu* menu) {
    // Emitting the signal directly runs the handlers without popping the menu up, so no menu event
    // loop blocks the test.
    emit menu->aboutToShow();
}

} // namespace

// The main window: what its caption, commands and toolbar show before and
// after a log-in, the toolbar toggles and icon sizes, the window menu and
// closing while a record refuses to let the user go.
class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // Created before the catalog and reset after it; tests read its BusyDepth and BusyCalls
    // counters and queue answers on Answers for the questions the program asks.
    std::unique_ptr<ScriptedDialogHost> host;
    std::unique_ptr<RecordsCatalog> catalog;
    // A QPointer turns null if the window deletes itself, which lets a test check it with "window
    // &&" and makes the delete in cleanup do nothing in that case.
    QPointer<frmMDI> window;

    // Shortcut to the application's system database, whose State and ActiveUserName the tests read
    // to see the log-in state.
    CSysDatabase* Database() const { return catalog->Application()->SysDatabase(); }

private slots:
    // Settings are cleared first so a toolbar size or database choice stored by an earlier test
    // cannot leak in; QVERIFY2 stops the test with the catalog's error text if the fixture could
    // not be built.
    void init() {
        TestSettings::Clear();
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
        window = frmMDI::ShowMDI(catalog->Application()->shared_from_this());
    }

    void cleanup() {
        // The window is deleted first, while the catalog and host it was built on still exist.
        delete window.data();
        catalog.reset();
        host.reset();
    }

    // Before a log-in only the log-in and settings commands work and the window menu is hidden;
    // catalog->LogIn flips each of these, and the menu log-out restores the first state.
    void commandsFollowTheLogInState() {
        QCOMPARE(window->windowTitle(), QStringLiteral("Lumiskop - [Bez přihlášení]"));
        QCOMPARE(window->mnuDBLogOut->text(), QStringLiteral("&Odhlásit uživatele "));
        QVERIFY(window->mnuDBLogIn->isEnabled());
        QVERIFY(!window->mnuDBLogOut->isEnabled());
        QVERIFY(!window->mnuWin->menuAction()->isVisible());
        QVERIFY(!window->mnuDataObjectDSFind->isEnabled() && !window->mnuDataObjectDSNewPL->isEnabled());
        QCOMPARE(EnabledKeys(*window), QStringList({"LOGCHANGE", "SETTING"}));
        QCOMPARE(window->ButtonImage(QStringLiteral("LOGCHANGE")), qint32(frmMDI::ImageLogIn));
        QCOMPARE(window->mnuHelpAbout->text(), QStringLiteral("&O aplikaci Lumiskop"));

        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        QCOMPARE(window->windowTitle(), QStringLiteral("Lumiskop - [Přihlášen uživatel 'novak']"));
        QCOMPARE(window->mnuDBLogOut->text(), QStringLiteral("&Odhlásit uživatele novak"));
        QVERIFY(!window->mnuDBLogIn->isEnabled());
        QVERIFY(window->mnuDBLogOut->isEnabled());
        QVERIFY(window->mnuWin->menuAction()->isVisible());
        QVERIFY(window->mnuDataObjectDSFind->isEnabled() && window->mnuDataObjectDSNewBL->isEnabled());
        QCOMPARE(EnabledKeys(*window), QStringList({"LOGCHANGE", "SETTING", "DSFIND", "DSBL", "DSPL"}));
        QAction* logChange = window->Button(QStringLiteral("LOGCHANGE"));
        QVERIFY(logChange->isChecked());
        QCOMPARE(window->ButtonImage(QStringLiteral("LOGCHANGE")), qint32(frmMDI::ImageLoggedIn));
        QCOMPARE(logChange->toolTip(), QStringLiteral("Odhlásit uživatele 'novak'"));

        // Logging out through the menu brings the database State back to 0; BusyDepth back at 0
        // with BusyCalls above 0 shows the log-out did show a busy state and ended each one it
        // began.
        window->mnuDBLogOut->trigger();
        QCOMPARE(Database()->State(), qint32(0));
        QCOMPARE(window->windowTitle(), QStringLiteral("Lumiskop - [Bez přihlášení]"));
        QVERIFY(!logChange->isChecked());
        QCOMPARE(logChange->toolTip(), QStringLiteral("Přihlástit uživatele..."));
        QCOMPARE(host->BusyDepth, 0);
        QVERIFY(host->BusyCalls > 0);
    }

    void carriesTheProgramIcon() {
        // The same drawing the desktop menu shows, at every size the menu entry installs.
        const QList<QSize> sizes = window->windowIcon().availableSizes();
        for (const int pixels : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(pixels, pixels)), qPrintable(QString::number(pixels)));
    }

    void logInButtonShowsTheTrueStateAfterCancelOrRefusal() {
        // A cancelled log-in dialog: the click pressed the button, the truth releases it.
        ModalDriver driver;
        QAction* logChange = window->Button(QStringLiteral("LOGCHANGE"));
        logChange->trigger();
        QCOMPARE(driver.Titles, QStringList({LoginTitle}));
        QVERIFY(!logChange->isChecked());
        QCOMPARE(window->ButtonImage(QStringLiteral("LOGCHANGE")), qint32(frmMDI::ImageLogIn));

        // A log-in through the dialog presses it.
        driver.On(LoginTitle, [](QWidget* dialog) {
            // The handler receives the dialog widget; it is cast to frmLogin to fill in the user
            // name and confirm.
            auto* login = qobject_cast<frmLogin*>(dialog);
            login->txtUserName->setText(QStringLiteral("Admin"));
            login->cmdOK->click();
        });
        logChange->trigger();
        QVERIFY(logChange->isChecked());
        QCOMPARE(Database()->ActiveUserName(), QStringLiteral("Admin"));

        // A refused log-off (a new record, the question answered Storno) keeps it pressed.
        QVERIFY(catalog->Application()->DataFiles()->NewDataFile(CDataFile::WithLocalisation));
        // An unsaved new record makes the log-off ask a question; the queued Cancel answers it, so
        // State stays at -1, the value it has while a user is logged in, and the button stays
        // pressed.
        host->Answers.enqueue(DialogHost::Answer::Cancel);
        logChange->trigger();
        QCOMPARE(Database()->State(), qint32(-1));
        QVERIFY(logChange->isChecked());
        QCOMPARE(window->ButtonImage(QStringLiteral("LOGCHANGE")), qint32(frmMDI::ImageLoggedIn));
    }

    // Switching the toolbar between 16 and 32 pixel images must keep each button's image index and
    // store the choice under Face/SizeToolIcon.
    void iconSizeKeepsEveryImage() {
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        const QList<qint32> images = ButtonImages(*window);
        QCOMPARE(images, QList<qint32>({2, 3, 4, 5, 6}));
        QCOMPARE(window->ImageListSize(), 16);

        // The popup's aboutToShow handler enables only the size not in use, so at 16 pixels only
        // Large is offered.
        Open(window->mnuPopupToolBar);
        QVERIFY(window->mnuPopupToolBarLarge->isEnabled());
        QVERIFY(!window->mnuPopupToolBarSmall->isEnabled());
        window->mnuPopupToolBarLarge->trigger();
        QCOMPARE(window->ImageListSize(), 32);
        QCOMPARE(ButtonImages(*window), images);
        QCOMPARE(TestSettings::ReadValue(QStringLiteral("Face"), QStringLiteral("SizeToolIcon")),
                 QStringLiteral("-1"));
        Open(window->mnuPopupToolBar);
        QVERIFY(!window->mnuPopupToolBarLarge->isEnabled());
        QVERIFY(window->mnuPopupToolBarSmall->isEnabled());
        QVERIFY(!window->Button(QStringLiteral("LOGCHANGE"))->icon().pixmap(QSize(32, 32)).isNull());

        // The log-in image keeps its place through a log-off at the large size and back.
        QVERIFY(catalog->LogOut());
        window->mnuPopupToolBarSmall->trigger();
        QCOMPARE(window->ImageListSize(), 16);
        // Only the first index differs from the logged-in list, because the log-in button went
        // back to its logged-out image while the large size was active.
        QCOMPARE(ButtonImages(*window), QList<qint32>({1, 3, 4, 5, 6}));
    }

    void newRecordsAndTheFindWindowAreChildWindows() {
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        Open(window->mnuWin);
        QVERIFY(!window->mnuWinClose->isEnabled() && !window->mnuWinDHor->isEnabled());

        // One record of each kind is created, first by the toolbar button and then by the menu, so
        // the child list holds them in that order, both still with empty names.
        window->Button(QStringLiteral("DSPL"))->trigger();
        window->mnuDataObjectDSNewBL->trigger();
        const QList<QMdiSubWindow*> children = window->mdiArea->subWindowList();
        QCOMPARE(children.size(), 2);
        QVERIFY(children[0]->windowTitle().startsWith(QStringLiteral("DS s prostorovou lokalizací: \"\" [")));
        QVERIFY(
            children[1]->windowTitle().startsWith(QStringLiteral("DS bez prostorové lokalizace: \"\" [")));
        QVERIFY(children[1]->windowTitle().endsWith(QStringLiteral("] - EDITACE (Vlastník: 'Admin')")));

        Open(window->mnuWin);
        QVERIFY(window->mnuWinClose->isEnabled() && window->mnuWinDVer->isEnabled());
        // Window-list entries are the menu's checkable items; the fixed commands are not
        // checkable, so this keeps just the two record editors.
        const QStringList listed = [this] {
            QStringList texts;
            for (QAction* item : window->mnuWin->actions())
                if (item->isCheckable())
                    texts << item->text();
            return texts;
        }();
        QCOMPARE(listed.size(), 2);
        QVERIFY(listed[1].startsWith(QStringLiteral("&2 DS bez prostorové lokalizace")));

        // Tiling horizontally stretches each child to the viewport width and stacks them, so the
        // second child starts at or below the first one's bottom edge.
        window->mnuWinDHor->trigger();
        QCOMPARE(children[0]->width(), window->mdiArea->viewport()->width());
        QVERIFY(children[1]->y() >= children[0]->geometry().bottom());

        // The find toggle follows the find window, also when the window is closed by itself.
        QAction* find = window->Button(QStringLiteral("DSFIND"));
        find->trigger();
        QVERIFY(find->isChecked() && window->mnuDataObjectDSFind->isChecked());
        frmFindDataFile* findWindow = catalog->Application()->DataFiles()->FindWindow();
        // The find window is a child of the same MDI area, not a separate top-level window.
        QCOMPARE(findWindow->mdiArea(), window->mdiArea);
        QVERIFY(findWindow->isVisible());
        // Toggling through the menu hides the window rather than closing it, and unchecks both the
        // toolbar button and the menu item.
        window->mnuDataObjectDSFind->trigger();
        QVERIFY(!find->isChecked() && !findWindow->isVisible());
        find->trigger();
        // Closing the find window directly must uncheck both controls as well, not only the
        // toggles.
        findWindow->close();
        QVERIFY(!find->isChecked() && !window->mnuDataObjectDSFind->isChecked());

        // Closing the active editor of a new record discards the record.
        window->mdiArea->setActiveSubWindow(children[1]);
        window->mnuWinClose->trigger();
        // The closed subwindow goes away through a deferred delete, so those events are flushed
        // before the children are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->mdiArea->subWindowList().size(), 2); // the find window, hidden, and the PL record
    }

    void closingIsRefusedWhileARecordRefuses() {
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        QVERIFY(catalog->Application()->DataFiles()->NewDataFile(CDataFile::WithLocalisation));
        host->Answers.enqueue(DialogHost::Answer::Cancel);

        // With a new unsaved record the queued Cancel refuses the end command, so the window stays
        // visible and the user stays logged in.
        window->mnuDBEnd->trigger();
        QVERIFY(window && window->isVisible());
        QCOMPARE(Database()->State(), qint32(-1));

        // Answered No: the record is dropped, the user logged off and the window closes.
        host->Answers.enqueue(DialogHost::Answer::No);
        // close() returns true once the No answer lets the record go; State 0 confirms the log-off
        // that came with it.
        QVERIFY(window->close());
        QCOMPARE(Database()->State(), qint32(0));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
