/*
 * Tests the section pages and the record editor window, each test against a fresh RecordsCatalog.
 * init installs the editor, turns error display on and makes a new ScriptedDialogHost and
 * catalogue; cleanup destroys the catalogue before the host and flushes deferred deletes so
 * windows closed in one test are gone before the next. A test adds records to the catalogue, logs
 * a user in, and Open asks the catalogue application's CDataFiles manager to edit a record, taking
 * its editor window. Find reaches a widget by page and element name, Type sends keystrokes, and
 * ButtonStates condenses the four buttons into a string. Sizes are given in twips and turned into
 * pixels with Twips::ToPixels.
 */
#include "app/CApplication.h"
#include "base/Twips.h"
#include "base/mGlobFc.h"
#include "codelists/CDialCheck.h"
#include "codelists/ucDial.h"
#include "codelists/ucDialmin.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"
#include "ui/BoundDateEdit.h"
#include "ui/BoundLineEdit.h"
#include "ui/BoundTextEdit.h"
#include "ui/LinkGrid.h"
#include "ui/LinkTableModel.h"
#include "ui/SectionPage.h"
#include "ui/frmDataFile.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>

namespace {

// Sizes a widget in twips (multiples of 15 are exact).
void ResizeTwips(QWidget* widget, qint32 width, qint32 height) {
    widget->resize(Twips::ToPixels(width), Twips::ToPixels(height));
}

// One character per button in the order Remove, Update, Cancel, OK, '1' when enabled; "1001" is
// what an unchanged record the user owns shows.
QString ButtonStates(const frmDataFile* window) {
    QString states;
    for (const QPushButton* button : {window->cmdRemove, window->cmdUpdate, window->cmdCancel, window->cmdOK})
        states += button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

} // namespace

// The section pages built from their tables and the record editor window over
// real records: layout, binding and locking, the tabs, captions and buttons,
// saving, cancelling, closing, and values the catalogue cannot hold.
class TestEditor : public QObject {
    Q_OBJECT

private:
    // Made afresh in init and reset in cleanup; the tests queue its answers and read back the
    // messages it was asked to show.
    std::unique_ptr<ScriptedDialogHost> host;
    std::unique_ptr<RecordsCatalog> catalog;

    // The application's record manager; every record a test opens or creates goes through it.
    CDataFiles* Manager() const { return catalog->Application()->DataFiles(); }

    // Null when EditDataFile gives no record, and also when the record's editor is not a
    // frmDataFile, because qobject_cast yields null then.
    frmDataFile* Open(qint32 id) {
        CDataFile* record = Manager()->EditDataFile(id);
        return record ? qobject_cast<frmDataFile*>(record->Editor()) : nullptr;
    }

    // qobject_cast makes a wrong element type show up as a null pointer rather than a bad cast.
    template <typename T> static T* Find(frmDataFile* window, const QString& page, const QString& element) {
        return qobject_cast<T*>(window->Page(page)->Element(element));
    }

    // Types at the end of the field's text, key by key (ASCII text).
    static void Type(QWidget* field, const QString& text) {
        field->setFocus();
        // End puts the cursor after the existing text, so " 2024" typed into "Vodní toky" gives
        // "Vodní toky 2024".
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, text);
    }

    // Adds an ordinary record, then sets K_TYP_DS to 2 directly in DS; tabsByKind shows such a
    // record titled "DS bez prostorové lokalizace" with eight tabs.
    qint32 BLRecord(const QString& name, const QString& owner = QStringLiteral("Admin")) {
        const qint32 id = catalog->AddRecord(name, owner);
        catalog->Exec(QStringLiteral("UPDATE DS SET K_TYP_DS = 2 WHERE ID = ?"), {id});
        return id;
    }

private slots:
    void init() {
        frmDataFile::Install();
        mGlobFc::SetShowError(true);
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        // When the catalogue could not be built, its error text is printed with the failure.
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
    }

    void cleanup() {
        catalog.reset();
        host.reset();
        // Closed editor windows are deleted later; flushing DeferredDelete here destroys them
        // before the next test builds its own catalogue.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // --- The section page ---------------------------------------------------------

    void pageFollowsItsTable() {
        // Every expected number below is in twips, as the page's table gives them.
        SectionPage page(*SectionCatalogue::Find(QStringLiteral("ucDFTabRozsahPL")));
        QCOMPARE(page.MinimumContentWidth(), 7815);
        QCOMPARE(page.PanelHeight(), 5415);
        QCOMPARE(page.Controls().size(), 13);
        const SectionPage::Control* maxY = page.ControlOf(QStringLiteral("txtMAXY"));
        QVERIFY(maxY);
        // The control's record keeps the table's twip rectangle; the next check sees the same
        // rectangle in pixels on the widget itself.
        QCOMPARE(QRect(maxY->Left, maxY->Top, maxY->Width, maxY->Height), QRect(6120, 1410, 1380, 285));
        QCOMPARE(maxY->Tag, QStringLiteral("DATARS_X"));
        QCOMPARE(
            page.Element(QStringLiteral("txtMAXY"))->geometry(),
            QRect(Twips::ToPixels(6120), Twips::ToPixels(1410), Twips::ToPixels(1380), Twips::ToPixels(285)));
        // Label 3 belongs to txtMINY, as its buddy check below confirms.
        QLabel* label = page.lblFieldLabel[3];
        QCOMPARE(label->text(),
                 QStringLiteral("Vymezující obdélník (Min Y): . . . . . . . . . . . . . . . . . . . ."));
        QCOMPARE(label->geometry().topLeft(), QPoint(Twips::ToPixels(3960), Twips::ToPixels(990)));
        // The leader is cut at the label's width.
        QCOMPARE(label->width(), Twips::ToPixels(2175));
        QCOMPARE(label->buddy(), page.Element(QStringLiteral("txtMINY")));
        QCOMPARE(page.Element(QStringLiteral("txtMINX"))->accessibleName(),
                 QStringLiteral("Vymezující obdélník (Min X)"));
        // A date column gets a BoundDateEdit, not a line edit.
        QVERIFY(qobject_cast<BoundDateEdit*>(page.Element(QStringLiteral("ctlPLATN_OD"))));
        QCOMPARE(page.Element(QStringLiteral("txtCAS_TXT"))->accessibleName(),
                 QStringLiteral("Popis časového rozsahu"));
        // Keyboard order is the visual order.
        QWidget* next = page.Element(QStringLiteral("txtMINX"))->nextInFocusChain();
        // Labels and other widgets without Tab focus are skipped, so the loop lands on the next
        // real tab stop after txtMINX.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, page.Element(QStringLiteral("txtMINY")));
    }

    // Each row gives a page, a size in twips, which scroll bars must show, the expected panel
    // width, and one element with its expected width.
    void pageResizes_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<qint32>("panelWidth");
        QTest::addColumn<QString>("element");
        QTest::addColumn<qint32>("elementWidth");
        // Identification: 6495 x 2175; its fields start at 1680.
        QTest::newRow("bigger") << "ucDFTabIdentifikace" << QSize(9990, 3000) << false << false << 9990
                                << "txtNAZEV" << 9990 - 1680 - 100;
        // Below the page's 6495-twip minimum the panel keeps that width and a horizontal bar
        // appears; the field is sized from 6495, giving 4715.
        QTest::newRow("narrower") << "ucDFTabIdentifikace" << QSize(4995, 3000) << false << true << 6495
                                  << "txtNAZEV" << 6495 - 1680 - 100;
        // 1500 is under the page's 2175 height, so the vertical bar shows too and the field gives
        // up its 255-twip width: 4715 - 255 = 4460.
        QTest::newRow("shorter and narrower") << "ucDFTabIdentifikace" << QSize(4995, 1500) << true << true
                                              << 6495 << "txtNAZEV" << 6495 - 1680 - 100 - 255;
        // txtMINX keeps its table width of 1380 however wide the page grows.
        QTest::newRow("fixed width keeps its own")
            << "ucDFTabRozsahPL" << QSize(9990, 9000) << false << false << 9990 << "txtMINX" << 1380;
        // The classification panel is narrowed like an element first, and its
        // picker then sized from it.
        QTest::newRow("classification panel")
            << "ucDFTabKlasifikace" << QSize(9000, 4500) << true << false << 9000 - 100 - 255 << "ucdCZKS"
            << 9000 - 100 - 255 - 120 - 100 - 255;
    }

    void pageResizes() {
        QFETCH(QString, page);
        QFETCH(QSize, size);
        QFETCH(bool, vertical);
        QFETCH(bool, horizontal);
        QFETCH(qint32, panelWidth);
        QFETCH(QString, element);
        QFETCH(qint32, elementWidth);
        SectionPage view(*SectionCatalogue::Find(page));
        view.show();
        // Starting from the top, so the later check that a resize resets the scroll starts from a
        // known position.
        view.VScroll->setValue(0);
        ResizeTwips(&view, size.width(), size.height());
        QCOMPARE(view.VScroll->isVisible(), vertical);
        QCOMPARE(view.HScroll->isVisible(), horizontal);
        // The corner box shows only when both bars are visible.
        QCOMPARE(view.picHide->isVisible(), vertical && horizontal);
        QCOMPARE(view.PanelWidth(), panelWidth);
        QCOMPARE(view.ControlOf(element)->Width, elementWidth);
        if (vertical) {
            // The bar scrolls over the part of the panel that does not fit, e.g. 2175 - 1500 = 675
            // for the short row, and pages by the visible height.
            QCOMPARE(view.VScroll->maximum(), view.PanelHeight() - size.height());
            QCOMPARE(view.VScroll->pageStep(), size.height());
            // The vertical bar is a 255-twip strip at the right, shortened by 255 when the
            // horizontal bar takes the bottom strip.
            QCOMPARE(view.VScrollTwips(),
                     QRect(size.width() - 255, 0, 255, size.height() - (horizontal ? 255 : 0)));
        }
        if (horizontal) {
            // For the narrower row this is 6495 - 4995 = 1500.
            QCOMPARE(view.HScroll->maximum(), view.MinimumContentWidth() - size.width());
            QCOMPARE(view.HScroll->pageStep(), size.width());
            QCOMPARE(view.HScrollTwips(),
                     QRect(0, size.height() - 255, size.width() - (vertical ? 255 : 0), 255));
        }
        if (vertical && horizontal)
            QCOMPARE(view.CornerTwips(), QRect(size.width() - 255, size.height() - 255, 255, 255));
        // A finished scroll moves the panel; a resize takes it back to the top.
        if (vertical) {
            // A scroll of 300 moves the panel 300 twips up.
            view.VScroll->setValue(300);
            QCOMPARE(view.PanelTop(), -300);
            // One twip step taller is enough to count as a resize and send the panel back to the
            // top.
            ResizeTwips(&view, size.width(), size.height() + 15);
            QCOMPARE(view.PanelTop(), 0);
            QCOMPARE(view.VScroll->value(), 0);
        }
        // Tiny pages get zero sizes, never negative ones.
        ResizeTwips(&view, 15, 15);
        // 15 x 15 twips is smaller than a bar, so the computed sizes would fall below zero without
        // being held at zero.
        QVERIFY(view.VScroll->width() >= 0 && view.HScroll->height() >= 0);
        QCOMPARE(view.ControlOf(element)->Width >= 0, true);
    }

    void readOnlyRecordIsLocked() {
        // Owned by novak and later opened by svobodova, so every field must be locked.
        const qint32 id = catalog->AddRecord(QStringLiteral("Cizí záznam"), QStringLiteral("novak"));
        // One stored link gives the UKAZKA grid a row to check for editability.
        catalog->Exec(QStringLiteral("INSERT INTO ODKAZ (ODKAZ_URL, ODKAZ_TXT, ID, ODKAZ_TYP) VALUES "
                                     "('https://example.org', 'Ukázka', ?, 3)"),
                      {id});
        QVERIFY(catalog->LogIn(QStringLiteral("svobodova")));
        frmDataFile* window = Open(id);
        QVERIFY(window);
        QVERIFY(Find<BoundLineEdit>(window, "TabIdentifikace", "txtNAZEV")->Locked());
        QVERIFY(Find<BoundTextEdit>(window, "TabPopisPL", "txtPOPIS")->isReadOnly());
        QVERIFY(!Find<BoundDateEdit>(window, "TabRozsahPL", "ctlPLATN_OD")->isEnabled());
        QVERIFY(Find<ucDial>(window, "TabKlasifikace", "ucdCZKS")->Locked());
        QVERIFY(Find<ucDialmin>(window, "TabOMeta", "ucdminJazyk")->Locked());
        LinkGrid* grid = Find<LinkGrid>(window, "TabPopisPL", "UKAZKA");
        QCOMPARE(grid->model()->rowCount(), 1); // no new-link line
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
        // Deleting through the grid's links is refused while the record is read-only.
        QVERIFY(!grid->Links()->DeleteLink(0));
        // The unique_ptr deletes the menu that MakeContextMenu returns.
        std::unique_ptr<QMenu> menu(grid->MakeContextMenu(0));
        for (QAction* action : menu->actions())
            QVERIFY(!action->isEnabled());
        // Only OK, which closes the window, stays enabled.
        QCOMPARE(ButtonStates(window), QStringLiteral("0001"));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral(
                     "DS s prostorovou lokalizací: \"Cizí záznam\" [%1] - PROHLÍŽENÍ (Vlastník 'novak')")
                     .arg(id));
        // The history dates are greyed whatever the record.
        QVERIFY(!window->Page(QStringLiteral("TabOMeta"))->Element(QStringLiteral("txtMake"))->isEnabled());
    }

    // --- The editor window ----------------------------------------------------------

    void tabsByKind() {
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        // AddRecord without a kind change gives a record with all nine tabs.
        frmDataFile* pl = Open(catalog->AddRecord(QStringLiteral("Vodní toky")));
        frmDataFile* bl = Open(BLRecord(QStringLiteral("Statistika")));
        QVERIFY(pl && bl);
        const QStringList all = {"IDENTIFIKACE", "POPIS",       "KVALITA", "REFSYS", "ROZSAH",
                                 "DATSTRUC",     "KLASIFIKACE", "ZISKANI", "OMETA"};
        QCOMPARE(pl->TabKeys(), all);
        // Tab 3 is REFSYS, the one the other kind lacks; the ampersand marks its keyboard
        // shortcut.
        QCOMPARE(pl->tabBar->tabText(3), QStringLiteral("Referenční &systémy"));
        QStringList eight = all;
        eight.removeAt(3);
        QCOMPARE(bl->TabKeys(), eight);
        // Each tab shows the page of the record's kind; the other kind's pages are never made.
        for (const QString& key : eight) {
            bl->SelectTab(key);
            QVERIFY(bl->CurrentPage()->isVisible());
        }
        // The loop ended on the last key, so the metadata page is current.
        QCOMPARE(bl->CurrentPage()->objectName(), QStringLiteral("TabOMeta"));
        bl->SelectTab(QStringLiteral("POPIS"));
        QCOMPARE(bl->CurrentPage()->objectName(), QStringLiteral("TabPopisBL"));
        QCOMPARE(Find<ucDial>(bl, "TabPopisBL", "ucdDuvod")->DialName(), QStringLiteral("K_PSCHEMA"));
        // Pages of the other kind are never built, not merely hidden.
        QVERIFY(!bl->HasPage(QStringLiteral("TabPopisPL")) && !bl->HasPage(QStringLiteral("TabRefSys")));
        QCOMPARE(
            bl->windowTitle(),
            QStringLiteral("DS bez prostorové lokalizace: \"Statistika\" [%1] - EDITACE (Vlastník: 'Admin')")
                .arg(bl->moDF()->IDRecord()));
        // A tiny window gives zero sizes, never negative ones.
        ResizeTwips(bl->widget(), 300, 300);
        // 4 x 4 pixels leaves less room than the tab strip needs, so the layout has to stop at
        // zero.
        bl->widget()->resize(4, 4);
        QCOMPARE(bl->TabStripDataFile->height(), 0);
        QCOMPARE(bl->CurrentPage()->height(), 0);
    }

    void editSaveCancelAndButtons() {
        // Owner and logged-in user match, so the record opens editable.
        const qint32 id = catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("novak"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        frmDataFile* window = Open(id);
        QVERIFY(window && window->IsShowing());
        QCOMPARE(ButtonStates(window), QStringLiteral("1001"));
        auto* name = Find<BoundLineEdit>(window, "TabIdentifikace", "txtNAZEV");
        QCOMPARE(name->text(), QStringLiteral("Vodní toky"));

        // The first keystroke reaches the record and enables saving.
        Type(name, QStringLiteral(" 2024"));
        // Once changed: Remove goes off, Update, Cancel and OK come on.
        QCOMPARE(ButtonStates(window), QStringLiteral("0111"));
        QCOMPARE(window->moDF()->State(), qint32(CDataFile::Changed));
        window->SelectTab(QStringLiteral("KLASIFIKACE"));
        ucDial* terms = Find<ucDial>(window, "TabKlasifikace", "ucdCZKS");
        QVERIFY(!terms->Items().isEmpty());
        // The second classification term, clicked 4 pixels from its left edge at mid height.
        QAbstractButton* term = terms->Items()[1];
        QTest::mouseClick(term, Qt::LeftButton, {}, QPoint(4, term->height() / 2));
        QVERIFY(term->isChecked());
        LinkGrid* grid = Find<LinkGrid>(window, "TabZiskani", "PODMZI");
        QCOMPARE(grid->model()->rowCount(), 1); // the new-link line
        // Writing into the new-link line turns it into a link and adds a fresh new-link line,
        // hence two rows.
        QVERIFY(
            grid->model()->setData(grid->model()->index(0, 0), QStringLiteral("https://example.org/data")));
        QCOMPARE(grid->model()->rowCount(), 2);
        // A value the column cannot hold is refused, and the cell opens again
        // with what was typed, so it can be corrected.
        const QString tooLong = QStringLiteral("https://example.org/") + QString(300, QLatin1Char('x'));
        QVERIFY(!grid->model()->setData(grid->model()->index(1, 0), tooLong));
        QLineEdit* cellEditor = nullptr;
        // The editor reopens later, so the test polls until it exists.
        QTRY_VERIFY((cellEditor = grid->viewport()->findChild<QLineEdit*>()) != nullptr);
        QCOMPARE(cellEditor->text(), tooLong);
        QCOMPARE(grid->model()->rowCount(), 2);
        QTest::keyClick(cellEditor, Qt::Key_Escape);
        // Escape leaves the new-link line empty again, with no link added.
        QCOMPARE(grid->model()->data(grid->model()->index(1, 0), Qt::EditRole).toString(), QString());

        // Update saves and keeps the window open, back to the unchanged button states.
        window->cmdUpdate->click();
        QCOMPARE(ButtonStates(window), QStringLiteral("1001"));
        QVERIFY(window->windowTitle().contains(QStringLiteral("\"Vodní toky 2024\"")));
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {id})
                     .toString(),
                 QStringLiteral("Vodní toky 2024"));
        // Two rows: the one AddRecord gave the record and the term clicked above.
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT COUNT(*) FROM KLASIF WHERE ID = ?"), {id}).toInt(),
                 2);
        // The link typed into the PODMZI grid is stored with ODKAZ_TYP 5.
        QCOMPARE(
            catalog
                ->Scalar(QStringLiteral("SELECT ODKAZ_URL FROM ODKAZ WHERE ID = ? AND ODKAZ_TYP = 5"), {id})
                .toString(),
            QStringLiteral("https://example.org/data"));
        // Saving fills the last-change field on the metadata page.
        QVERIFY(!Find<QLineEdit>(window, "TabOMeta", "txtLast")->text().isEmpty());

        // Stornovat goes back to what is stored, in every field of every page.
        Type(name, QStringLiteral("x"));
        auto* maxX = Find<BoundLineEdit>(window, "TabRozsahPL", "txtMAXX");
        Type(maxX, QStringLiteral("12"));
        // A second click unchecks the term saved above.
        QTest::mouseClick(term, Qt::LeftButton, {}, QPoint(4, term->height() / 2));
        window->cmdCancel->click();
        QCOMPARE(ButtonStates(window), QStringLiteral("1001"));
        QCOMPARE(name->text(), QStringLiteral("Vodní toky 2024"));
        // MINX was never stored, so Cancel empties the field.
        QCOMPARE(maxX->text(), QString());
        QVERIFY(term->isChecked());
        QCOMPARE(window->moDF()->State(), qint32(CDataFile::Loaded));
    }

    void linkGridByKeyboardAndMenu() {
        const qint32 id = catalog->AddRecord(QStringLiteral("S odkazem"), QStringLiteral("novak"));
        catalog->Exec(QStringLiteral("INSERT INTO ODKAZ (ODKAZ_URL, ODKAZ_TXT, ID, ODKAZ_TYP) VALUES "
                                     "('https://example.org', 'Ukázka', ?, 3)"),
                      {id});
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        frmDataFile* window = Open(id);
        QVERIFY(window);
        window->SelectTab(QStringLiteral("POPIS"));
        LinkGrid* grid = Find<LinkGrid>(window, "TabPopisPL", "UKAZKA");
        QCOMPARE(grid->model()->rowCount(), 2); // the link and the new-link line
        // The window must be active before the grid can take keyboard focus.
        QApplication::setActiveWindow(window);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());

        // Tab goes from cell to cell and, after the last, on to the next field;
        // Shift+Tab before the first cell goes back out as well.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Points are column, row: Tab from (0,0) visits (1,0), then (0,1) and (1,1) on the
        // new-link line.
        const QList<QPoint> cells = {{1, 0}, {0, 1}, {1, 1}};
        for (const QPoint& cell : cells) {
            QTest::keyClick(grid, Qt::Key_Tab);
            QCOMPARE(grid->currentIndex(), grid->model()->index(cell.y(), cell.x()));
        }
        // Tab from the last cell leaves the grid.
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(!grid->hasFocus());
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Shift+Tab from the first cell leaves the grid too.
        QTest::keyClick(grid, Qt::Key_Backtab);
        QVERIFY(!grid->hasFocus());

        // The context menu: on a link every action, off the links only adding.
        const auto enabled = [](QMenu* menu) {
            QString states;
            for (QAction* action : menu->actions())
                states += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return states;
        };
        std::unique_ptr<QMenu> onLink(grid->MakeContextMenu(0));
        QCOMPARE(enabled(onLink.get()), QStringLiteral("111"));
        // The third action deletes the link, which counts as a change and enables saving.
        onLink->actions().at(2)->trigger();
        QCOMPARE(grid->Links()->LinkCount(), 0);
        QCOMPARE(ButtonStates(window), QStringLiteral("0111"));
        // Row -1 stands for a place off the links; only the first action, adding, is enabled.
        std::unique_ptr<QMenu> offLinks(grid->MakeContextMenu(-1));
        QCOMPARE(enabled(offLinks.get()), QStringLiteral("100"));
        // Adding moves the current row to the new-link line and opens its editor.
        offLinks->actions().at(0)->trigger();
        QVERIFY(grid->Links()->IsNewLine(grid->currentIndex().row()));
        QTRY_VERIFY(grid->viewport()->findChild<QLineEdit*>() != nullptr);
    }

    void closedWindowOpensAgain() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Znovu otevřený"), QStringLiteral("novak"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        QPointer<frmDataFile> first = Open(id);
        QVERIFY(first);
        // Messages from opening are dropped, so only what closing asks is counted.
        host->Clear();
        first->close();
        // The window is deleted later; flushing lets the QPointer see it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QVERIFY(host->Messages().isEmpty()); // nothing changed, nothing asked
        // A second Open after closing must give a working editor loaded from what is stored.
        frmDataFile* second = Open(id);
        QVERIFY(second && second->IsShowing());
        QCOMPARE(Find<BoundLineEdit>(second, "TabIdentifikace", "txtNAZEV")->text(),
                 QStringLiteral("Znovu otevřený"));
        Type(Find<BoundLineEdit>(second, "TabIdentifikace", "txtNAZEV"), QStringLiteral(" 2"));
        second->cmdUpdate->click();
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {id})
                     .toString(),
                 QStringLiteral("Znovu otevřený 2"));
    }

    void failedSaveKeepsTheWindowAsItWas() {
        // The empty third argument makes a record without classification, which saving must
        // refuse.
        const qint32 id = catalog->AddRecord(QStringLiteral("Bez klasifikace"), QStringLiteral("novak"), {});
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        frmDataFile* window = Open(id);
        Type(Find<BoundLineEdit>(window, "TabIdentifikace", "txtVERZE"), QStringLiteral("2"));
        host->Clear();
        window->cmdOK->click();
        // The refusal is the only message shown.
        QCOMPARE(host->MessageTexts(), QStringList({QStringLiteral("Záznam musí mít klasifikaci")}));
        QVERIFY(window->IsShowing());
        QCOMPARE(ButtonStates(window), QStringLiteral("0111"));
        // VERZE stays Null: nothing of the edit was stored.
        QVERIFY(
            catalog->Scalar(QStringLiteral("SELECT VERZE FROM OBJECT_STANDARD WHERE ID = ?"), {id}).isNull());
    }

    void badInputIsRefusedNamingTheField_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::newRow("text in a number") << "TabRozsahPL"
                                          << "txtMINX"
                                          << "12a"
                                          << "Vymezující obdélník (Min X)";
        QTest::newRow("fraction in a scale") << "TabPopisPL"
                                             << "txtMERITKO_OD"
                                             << "1,5"
                                             << "Měřítko od";
        QTest::newRow("scale out of range") << "TabPopisPL"
                                            << "txtMERITKO_DO"
                                            << "99999999999"
                                            << "Měřítko do";
        QTest::newRow("text too long") << "TabIdentifikace"
                                       << "txtVERZE" << QString(51, QLatin1Char('v')) << "Verze";
    }

    void badInputIsRefusedNamingTheField() {
        QFETCH(QString, page);
        QFETCH(QString, element);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        const qint32 id = catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("novak"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        frmDataFile* window = Open(id);
        // Only three pages occur in the rows; each is mapped to its tab key.
        window->SelectTab(page == QStringLiteral("TabIdentifikace") ? "IDENTIFIKACE"
                          : page == QStringLiteral("TabPopisPL")    ? "POPIS"
                                                                    : "ROZSAH");
        // The name is changed first, so the test can show that one refused field stops the whole
        // save.
        Type(Find<BoundLineEdit>(window, "TabIdentifikace", "txtNAZEV"), QStringLiteral(" opraveno"));
        auto* field = Find<BoundLineEdit>(window, page, element);
        host->Clear();
        field->setFocus();
        // setText does not emit textEdited, so the signal is sent by hand to make the binding take
        // the text as typed.
        field->setText(typed);
        emit field->textEdited(typed);
        window->cmdUpdate->click();

        const QStringList messages = host->MessageTexts();
        QCOMPARE(messages.size(), 1);
        // The message starts with the field's label and the refused value.
        QVERIFY2(messages[0].startsWith(QStringLiteral("Pole '%1' nepřijme hodnotu '%2'").arg(label, typed)),
                 qPrintable(messages[0]));
        QCOMPARE(field->text(), typed);
        QVERIFY(window->cmdUpdate->isEnabled());
        // Nothing was written, not even the name.
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {id})
                     .toString(),
                 QStringLiteral("Vodní toky"));
        QVERIFY(catalog->WriteLog().isEmpty());
        // Corrected, it saves with the rest of the record.
        field->setText(QStringLiteral("12"));
        emit field->textEdited(QStringLiteral("12"));
        window->cmdUpdate->click();
        QVERIFY(!window->cmdUpdate->isEnabled());
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {id})
                     .toString(),
                 QStringLiteral("Vodní toky opraveno"));
    }

    void closingQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Cancel keeps the window") << int(DialogHost::Answer::Cancel) << false << "Vodní toky";
        QTest::newRow("Yes saves") << int(DialogHost::Answer::Yes) << true << "Vodní tokyX";
        QTest::newRow("No discards") << int(DialogHost::Answer::No) << true << "Vodní toky";
    }

    void closingQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        const qint32 id = catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("novak"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        frmDataFile* window = Open(id);
        // Kept as a QPointer so the record's state can still be read after its window is gone.
        QPointer<CDataFile> record = window->moDF();
        auto* name = Find<BoundLineEdit>(window, "TabIdentifikace", "txtNAZEV");
        Type(name, QStringLiteral("X"));
        host->Clear();
        // The queued answer is taken by the question that close raises.
        host->Answers.enqueue(static_cast<DialogHost::Answer>(answer));
        QPointer<frmDataFile> guard = window;
        window->close();
        QCOMPARE(host->Messages().size(), 1);
        QCOMPARE(host->Messages()[0].Text, QStringLiteral("Záznam byl změněn, - chcete jej uložit?"));
        QCOMPARE(host->Messages()[0].Title, QStringLiteral("Pokus o uzavření záznamu..."));
        QCOMPARE(host->Messages()[0].ButtonsShown, DialogHost::Buttons::YesNoCancel);
        QCOMPARE(host->Messages()[0].IconShown, DialogHost::Icon::Question);
        // A window that accepted closing is deleted only when deferred deletes run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(guard.isNull(), closed);
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {id})
                     .toString(),
                 stored);
        // Cancel keeps the typed text; Yes and No leave the record loaded and unchanged.
        if (!closed)
            QCOMPARE(name->text(), QStringLiteral("Vodní tokyX"));
        else
            QCOMPARE(record->State(), qint32(CDataFile::Loaded));
    }

    void newRecordStornovatDiscardsAndSaveStoresIt() {
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        // A new record without localisation gets eight tabs and only OK enabled until something is
        // typed.
        CDataFile* first = Manager()->NewDataFile(CDataFile::WithoutLocalisation);
        auto* window = qobject_cast<frmDataFile*>(first->Editor());
        QVERIFY(window);
        QCOMPARE(ButtonStates(window), QStringLiteral("0001"));
        QCOMPARE(window->TabKeys().size(), 8);
        // Its ID is taken now so the test can check afterwards that no row is left behind.
        const qint32 discarded = first->IDRecord();
        Type(Find<BoundLineEdit>(window, "TabIdentifikace", "txtNAZEV"), QStringLiteral("Zahozeny"));
        QCOMPARE(ButtonStates(window), QStringLiteral("0111"));
        host->Clear();
        window->cmdCancel->click();
        QVERIFY(host->Messages().isEmpty());
        // Cancel on a new changed record discards it without asking.
        QVERIFY(!first->Editor() || !first->Editor()->IsShowing());
        QCOMPARE(
            catalog->Scalar(QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD WHERE ID = ?"), {discarded})
                .toInt(),
            0);

        CDataFile* second = Manager()->NewDataFile(CDataFile::WithLocalisation);
        window = qobject_cast<frmDataFile*>(second->Editor());
        QCOMPARE(window->TabKeys().size(), 9);
        Type(Find<BoundLineEdit>(window, "TabIdentifikace", "txtNAZEV"), QStringLiteral("Novy"));
        window->SelectTab(QStringLiteral("ROZSAH"));
        Find<BoundDateEdit>(window, "TabRozsahPL", "ctlPLATN_OD")->EnterDate(QDate(2024, 5, 1));
        // A comma decimal is accepted and stored as -12.5.
        Type(Find<BoundLineEdit>(window, "TabRozsahPL", "txtMINX"), QStringLiteral("-12,5"));
        window->SelectTab(QStringLiteral("KLASIFIKACE"));
        QAbstractButton* term = Find<ucDial>(window, "TabKlasifikace", "ucdCZKS")->Items().first();
        QTest::mouseClick(term, Qt::LeftButton, {}, QPoint(4, term->height() / 2));
        // OK saves the new record and closes its window.
        window->cmdOK->click();
        const qint32 saved = second->IDRecord();
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {saved})
                     .toString(),
                 QStringLiteral("Novy"));
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT MINX FROM DS WHERE ID = ?"), {saved}).toDouble(),
                 -12.5);
        // Only the date part, the first ten characters, is compared.
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT PLATN_OD FROM OBJECT_STANDARD WHERE ID = ?"), {saved})
                     .toString()
                     .left(10),
                 QStringLiteral("2024-05-01"));
        // An empty date stays Null.
        QVERIFY(catalog->Scalar(QStringLiteral("SELECT PLATN_DO FROM OBJECT_STANDARD WHERE ID = ?"), {saved})
                    .isNull());
        QVERIFY(!second->Editor() || !second->Editor()->IsShowing());
    }

    void removeAsksAndClosesTheWindow() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Na odstranění"), QStringLiteral("novak"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        QPointer<frmDataFile> window = Open(id);
        // Answering No to the question leaves the record and its window in place.
        host->Answers.enqueue(DialogHost::Answer::No);
        window->cmdRemove->click();
        QVERIFY(window && window->IsShowing());
        // The busy state taken during Remove is released again.
        QCOMPARE(host->BusyDepth, 0);
        // With Yes the record is deleted and its window closed.
        host->Answers.enqueue(DialogHost::Answer::Yes);
        window->cmdRemove->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QCOMPARE(host->BusyDepth, 0);
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD WHERE ID = ?"), {id})
                     .toInt(),
                 0);
    }
};

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
