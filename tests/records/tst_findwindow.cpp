/*
 * Exercises the records find window through its widgets against a catalogue built anew for each
 * test. It checks the keyword-to-LIKE translation, the filters shown on opening, sorting by
 * heading, paged reading of long results, opening records and the layout on resize. For every test
 * except keywordPattern, init creates a ScriptedDialogHost and a RecordsCatalog. Each test then
 * logs a user in, opens the window through the data-file manager's ShowFind, and reads the results
 * back from the grid's model or from the manager's find recordset. cleanup releases both, so the
 * next test starts from an empty catalogue.
 */
#include "app/CApplication.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "records/frmFindDataFile.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"
#include "ui/frmDataFile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The find window: the keyword patterns, the filters it starts with, sorting
// by a column heading, opening a row, and its resize rules.
class TestFindWindow : public QObject {
    Q_OBJECT

private:
    // Collects what the code under test shows through the dialog host, such as messages and
    // busy-indicator calls, so the tests can read it back.
    std::unique_ptr<ScriptedDialogHost> host;
    // Gives the application, adds records, logs users in and runs SQL directly against the
    // catalogue, outside the program's own records.
    std::unique_ptr<RecordsCatalog> catalog;

    CDataFiles* Manager() const { return catalog->Application()->DataFiles(); }
    // Looked up through the manager on each call rather than kept, so a test reaches whichever
    // window the manager holds at that moment, also after closing and reopening.
    frmFindDataFile* Window() const { return Manager()->FindWindow(); }

    // Reads the shown texts of one column from the model; only rows already fetched count, so for
    // a long result this is the first page until more is fetched.
    QStringList GridColumn(int column) const {
        QStringList texts;
        const QAbstractItemModel* model = Window()->dgDataFiles->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }

    // Sets the keyword and owner filters and clicks the run button as a user would; the owner "*"
    // selects every owner.
    void Run(const QString& keyword, const QString& owner = QStringLiteral("*")) {
        Window()->txtKeyWord->setText(keyword);
        Window()->cmbUsers->setCurrentText(owner);
        QTest::mouseClick(Window()->cmdRun, Qt::LeftButton);
    }

private slots:
    void init() {
        // The pattern rules need no catalogue.
        if (qstrcmp(QTest::currentTestFunction(), "keywordPattern") == 0)
            return;
        frmDataFile::Install();
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
        // Clears any geometry kept by an earlier test, so the window opens at its default size and
        // the resize checks start from known values.
        frmFindDataFile::ForgetGeometry();
    }

    // Runs after every test, also when init returned early and both pointers are empty; reset on
    // an empty pointer does nothing.
    void cleanup() {
        catalog.reset();
        host.reset();
    }

    // The table fixes the translation: blanks are trimmed, '*' becomes '%' and '?' becomes '_',
    // and a '%' is added at an end only where that end is not already a wildcard. So "abc?" gives
    // "%abc_", "?bc" gives "_bc%", and an empty keyword gives "%".
    void keywordPattern_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain word") << "abc"
                                    << "%abc%";
        QTest::newRow("leading star") << "*abc"
                                      << "%abc%";
        QTest::newRow("trailing question mark") << "abc?"
                                                << "%abc_";
        QTest::newRow("leading question mark") << "?bc"
                                               << "_bc%";
        QTest::newRow("empty") << ""
                               << "%";
        QTest::newRow("star only") << "*"
                                   << "%";
        QTest::newRow("blanks around") << "  vodní  "
                                       << "%vodní%";
        QTest::newRow("inner wildcards") << "a*b?c"
                                         << "%a%b_c%";
    }

    void keywordPattern() {
        QFETCH(QString, keyword);
        QFETCH(QString, pattern);
        QCOMPARE(frmFindDataFile::KeywordPattern(keyword), pattern);
    }

    void filtersStartAtTheUsersOwnRecords() {
        // The empty classification list leaves "Bez klasifikace" unclassified, and no search below
        // finds it; "Silnice" and "Vodní nádrže" get no list and are still expected to be found.
        catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("novak"), {10},
                           QStringLiteral("Osy"));
        catalog->AddRecord(QStringLiteral("Vodní nádrže"), QStringLiteral("Admin"));
        catalog->AddRecord(QStringLiteral("Silnice"), QStringLiteral("novak"));
        catalog->AddRecord(QStringLiteral("Bez klasifikace"), QStringLiteral("novak"), {});
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        Manager()->ShowFind();

        // On opening, the keyword is "*", the owner is preset to the logged-in user, and the term
        // filter is "*".
        QCOMPARE(Window()->txtKeyWord->text(), QStringLiteral("*"));
        QCOMPARE(Window()->cmbUsers->currentText(), QStringLiteral("novak"));
        // "*" comes first among the owners, four entries in all for this catalogue.
        QCOMPARE(Window()->cmbUsers->itemText(0), QStringLiteral("*"));
        QCOMPARE(Window()->cmbUsers->count(), 4);
        QCOMPARE(Window()->cmbCZKS->currentText(), QStringLiteral("*"));
        QVERIFY(Window()->cmbCZKS->count() > 1);
        // Each of the three labels is expected to be the buddy of its filter widget, in this
        // order.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Window()->lblFieldLabel[i]->buddy(),
                     QList<QWidget*>({Window()->txtKeyWord, Window()->cmbUsers, Window()->cmbCZKS})[i]);
        QCOMPARE(Window()->txtKeyWord->accessibleName(), QStringLiteral("Dle klíčového slova:"));

        // The first search lists only the user's own classified records.
        QTest::mouseClick(Window()->cmdRun, Qt::LeftButton);
        // After a search the run button is expected to stay disabled until a filter changes.
        QVERIFY(!Window()->cmdRun->isEnabled());
        // Only novak's classified records, in stored order: "Vodní nádrže" belongs to Admin and
        // "Bez klasifikace" has no term.
        QCOMPARE(GridColumn(0), QStringList({"Vodní toky", "Silnice"}));
        QCOMPARE(GridColumn(1).first(), QStringLiteral("Osy"));

        // A changed filter enables the button again; an empty keyword shows "*" afterwards.
        Window()->txtKeyWord->clear();
        QVERIFY(Window()->cmdRun->isEnabled());
        Run(QString());
        // An empty keyword searches as "%", and the box then shows "*".
        QCOMPARE(Window()->txtKeyWord->text(), QStringLiteral("*"));
        // With owner "*" the three classified records of both users are found, and the
        // unclassified one still stays out.
        QCOMPARE(GridColumn(0).size(), 3);
        Run(QStringLiteral("vodní"));
        // "vodní" becomes "%vodní%" and matches both "Vodní" names whatever their case.
        QCOMPARE(GridColumn(0).size(), 2);
        // Enter in the keyword box runs the search.
        Window()->txtKeyWord->setText(QStringLiteral("silnice"));
        QTest::keyClick(Window()->txtKeyWord, Qt::Key_Return);
        // QTRY_COMPARE repeats the comparison while processing events until it holds or times out,
        // so the search need not finish inside the key click.
        QTRY_COMPARE(GridColumn(0), QStringList({"Silnice"}));
    }

    void headingClickTogglesTheSort() {
        for (const char* name : {"Beta", "Alfa", "Gama", "Chata", "čáp", "hora"})
            catalog->AddRecord(QString::fromUtf8(name));
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        Manager()->ShowFind();
        Run(QStringLiteral("*"));
        QHeaderView* heading = Window()->dgDataFiles->horizontalHeader();

        // The catalogue sorts by Czech rules, letter case aside: "ch" after "h".
        const QStringList ascending = {"Alfa", "Beta", "čáp", "Gama", "hora", "Chata"};
        // The heading's signal is emitted directly. A first click on a column sorts it ascending
        // and a second click turns it descending; a click on another column starts ascending
        // there, and coming back to column 0 starts ascending again.
        emit heading->sectionClicked(0);
        QCOMPARE(Manager()->rsFind()->Sort(), QStringLiteral("NAZEV ASC"));
        QCOMPARE(GridColumn(0), ascending);
        emit heading->sectionClicked(0);
        QCOMPARE(Manager()->rsFind()->Sort(), QStringLiteral("NAZEV DESC"));
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(GridColumn(0), descending);
        emit heading->sectionClicked(1);
        QCOMPARE(Manager()->rsFind()->Sort(), QStringLiteral("POPIS ASC"));
        emit heading->sectionClicked(0);
        QCOMPARE(Manager()->rsFind()->Sort(), QStringLiteral("NAZEV ASC"));

        // The row opened is the one the sorted grid shows.
        QTableView* grid = Window()->dgDataFiles;
        // In the ascending order row 3 is "Gama", so the editor found below must carry that name,
        // not the name at row 3 of the unsorted result.
        grid->setCurrentIndex(grid->model()->index(3, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        // Every start of the busy indicator has been matched by an end, and at least one start
        // happened while opening.
        QCOMPARE(host->BusyDepth, 0);
        QVERIFY(host->BusyCalls > 0);
        // Without a main window the editor is a window of its own.
        bool found = false;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<frmDataFile*>(widget))
                found = found || editor->windowTitle().contains(QStringLiteral("\"Gama\""));
        QVERIFY(found);
    }

    // A long result shows its first rows and reads further ones as the grid
    // scrolls to its end; the current row stays, and the record opened is the
    // one of the grid's current row, also far down the list.
    void longResultReadsOnAsTheGridScrolls() {
        // The identifier of the first of 2500 generated records; row r of the result is later
        // expected to be record first + r.
        const qint32 first = catalog->AddRecords(2500);
        QVERIFY2(catalog->ErrorText().isEmpty(), qPrintable(catalog->ErrorText()));
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        Manager()->ShowFind();
        Run(QStringLiteral("*"));
        QTableView* grid = Window()->dgDataFiles;
        QAbstractItemModel* model = grid->model();
        const int firstPage = model->rowCount();
        // Only a first page is read: some rows but fewer than all, with more left to fetch.
        QVERIFY(firstPage > 0 && firstPage < 2500);
        QVERIFY(model->canFetchMore({}));

        grid->setCurrentIndex(model->index(42, 0));
        const QString current = model->index(42, 0).data().toString();
        // Scrolling to the end makes the view ask the model for more rows, and QTRY waits until
        // they arrive.
        grid->scrollToBottom();
        QTRY_VERIFY(model->rowCount() > firstPage);
        while (model->canFetchMore({}))
            model->fetchMore({});
        QCOMPARE(model->rowCount(), 2500);
        // Appended pages leave the current row, and the text in it, where they were.
        QCOMPARE(grid->currentIndex().row(), 42);
        QCOMPARE(model->index(42, 0).data().toString(), current);

        for (const int row : {42, 2400}) {
            grid->setCurrentIndex(model->index(row, 0));
            QTest::keyClick(grid, Qt::Key_Return);
            CDataFile* opened = nullptr;
            // The signal carries a null pointer by reference; the test expects it to come back as
            // the record whose editor the Return key opened, also for row 2400, far below the
            // first page.
            emit Manager()->WillEdit(first + row, opened); // results come in identifier order
            QVERIFY2(opened && opened->Editor(), qPrintable(QString::number(row)));
        }
        QVERIFY(host->MessageTexts().isEmpty());
    }

    // Ctrl+End goes to the last record found, in the stored order and sorted.
    void ctrlEndGoesToTheLastRecordFound() {
        catalog->AddRecords(2500);
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        Manager()->ShowFind();
        Run(QStringLiteral("*"));
        QTableView* grid = Window()->dgDataFiles;
        QAbstractItemModel* model = grid->model();
        // Runs once in the stored order and once sorted by the second column; sorting starts over
        // at the first page, hence fewer than 2500 rows.
        for (const bool sorted : {false, true}) {
            if (sorted) {
                emit grid->horizontalHeader()->sectionClicked(1);
                QVERIFY(model->rowCount() < 2500);
            }
            grid->setFocus();
            grid->setCurrentIndex(model->index(0, 0));
            // Ctrl+End is expected to read every remaining page before moving, so the current row
            // becomes the last of 2500, index 2499.
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(model->rowCount(), 2500);
            QVERIFY(!model->canFetchMore({}));
            QCOMPARE(grid->currentIndex().row(), 2499);
        }
        QVERIFY(host->MessageTexts().isEmpty());
    }

    void sortingALongResultReadsItsFirstPageAgain() {
        catalog->AddRecords(2500);
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        Manager()->ShowFind();
        Run(QStringLiteral("*"));
        QAbstractItemModel* model = Window()->dgDataFiles->model();
        // One extra page is read first, so the sort below has more than a first page to drop.
        model->fetchMore({});
        QHeaderView* heading = Window()->dgDataFiles->horizontalHeader();

        // Sorting reads the result again from its first page; the page fetched before is not kept.
        emit heading->sectionClicked(0);
        const int firstPage = model->rowCount();
        QVERIFY(firstPage < 2500 && model->canFetchMore({}));
        const QString smallest = model->index(0, 0).data().toString();
        while (model->canFetchMore({}))
            model->fetchMore({});
        const QString largest = model->index(model->rowCount() - 1, 0).data().toString();
        QCOMPARE(smallest, QString()); // a record without a name comes first
        QVERIFY(largest.startsWith(QStringLiteral("Žába")));

        // Turning to descending reads a first page of the same size again, now starting with the
        // largest name, and moves the current row to the top.
        emit heading->sectionClicked(0);
        QCOMPARE(model->rowCount(), firstPage);
        QCOMPARE(model->index(0, 0).data().toString(), largest);
        QCOMPARE(Window()->dgDataFiles->currentIndex().row(), 0);
    }

    // A new search, a log-off or a closed window in the middle of a long
    // result start again or end it cleanly; a page that cannot be read is
    // reported and the rows read so far stay.
    void searchEndsInTheMiddleOfALongResult() {
        catalog->AddRecords(2500);
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        Manager()->ShowFind();
        Run(QStringLiteral("*"));
        QAbstractItemModel* model = Window()->dgDataFiles->model();
        QVERIFY(model->canFetchMore({}));

        // "čáp 1?" becomes "%čáp 1_", which ends in exactly one character, so each name found is
        // "čáp 1" plus one more character, six in all. The new search also replaces the long
        // result and leaves nothing more to fetch.
        Run(QStringLiteral("čáp 1?"));
        QVERIFY(!model->canFetchMore({}));
        const QStringList names = GridColumn(0);
        QVERIFY(names.size() > 10);
        for (const QString& name : names)
            QVERIFY2(name.size() == 6 && name.startsWith(QStringLiteral("čáp 1")), qPrintable(name));

        Run(QStringLiteral("*"));
        // Closing the window in the middle of a long result empties the model and ends the
        // fetching.
        Window()->close();
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(!model->canFetchMore({}));

        Manager()->ShowFind();
        Run(QStringLiteral("*"));
        // Logging off closes the find recordset, the manager then refuses to open a record, and
        // the grid is emptied.
        QVERIFY(catalog->LogOut());
        QCOMPARE(Manager()->rsFind()->State(), qint32(adStateClosed));
        QVERIFY(!Manager()->EditDataFile(0));
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        Manager()->ShowFind();
        Run(QStringLiteral("*"));
        QVERIFY(model->canFetchMore({}));
        QVERIFY(host->Messages().isEmpty());

        const int firstPage = model->rowCount();
        // Closes the connection under a partly read result: the next fetch shows one error
        // message, keeps the rows read so far and stops fetching.
        Manager()->ActiveConnection()->Close();
        model->fetchMore({});
        QCOMPARE(host->Messages().size(), 1);
        QVERIFY(host->Messages()[0].Text.startsWith(
            QStringLiteral("Chyba při vyhlédávání záznamů datových souborů.")));
        QCOMPARE(model->rowCount(), firstPage);
        QVERIFY(!model->canFetchMore({}));
    }

    void doubleClickOpensTheRowAndReopeningReadsTheStoredRecord() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("novak"));
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        Manager()->ShowFind();
        Run(QStringLiteral("vodní"));
        QTableView* grid = Window()->dgDataFiles;
        const QModelIndex first = grid->model()->index(0, 0);
        // The centre of the first cell in viewport coordinates, where both double-clicks land.
        const QPoint centre = grid->visualRect(first).center();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);

        CDataFile* record = Manager()->EditDataFile(id); // the open record answers again
        QVERIFY(record && record->Editor() && record->Editor()->IsShowing());
        // The title is expected to carry the name in quotes, the identifier in brackets and the
        // owner.
        QCOMPARE(
            record->Editor()->windowTitle(),
            QStringLiteral("DS s prostorovou lokalizací: \"Vodní toky\" [%1] - EDITACE (Vlastník: 'novak')")
                .arg(id));

        // Another program saves the record while its window is closed: showing
        // it again shows the stored name, not the one read before.
        record->Editor()->close();
        // Delivers pending deferred deletions, so the closed editor is destroyed and Editor()
        // reports none before the stored record changes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!record->Editor());
        // Changes the stored name directly in the catalogue, without going through the record
        // object that is still held.
        catalog->Exec(QStringLiteral("UPDATE OBJECT_STANDARD SET NAZEV = 'Vodní toky a nádrže' WHERE ID = ?"),
                      {id});
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        // Reopening the same row reads the record again, so both its recordset and its title carry
        // the changed name.
        QVERIFY(record->Editor());
        QCOMPARE(record->rsDataFile()->Value(QStringLiteral("NAZEV")).toString(),
                 QStringLiteral("Vodní toky a nádrže"));
        QVERIFY(record->Editor()->windowTitle().contains(QStringLiteral("\"Vodní toky a nádrže\"")));
        QVERIFY(host->MessageTexts().isEmpty());
    }

    void resizeFitsTheGridAndTheFiltersOnlyWhenWide() {
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        Manager()->ShowFind();
        frmFindDataFile* window = Window();
        // The grid's x position is taken as the margin that the grid is expected to keep on the
        // left, on the right and at the bottom.
        const auto margin = window->dgDataFiles->x();

        window->resize(420, 500); // 6300 twips
        QWidget* inner = window->widget();
        // At 420 pixels, 15 twips each, the filter frame spans the inner width less its left
        // offset on both sides.
        QCOMPARE(window->fFilter->width(), inner->width() - 2 * window->fFilter->x());
        // The run button and the term box stretch inside the frame, each keeping the run button's
        // x as the right margin.
        QCOMPARE(window->cmdRun->width(), window->fFilter->width() - 2 * window->cmdRun->x());
        QCOMPARE(window->cmbCZKS->width(),
                 window->fFilter->width() - window->cmbCZKS->x() - window->cmdRun->x());
        QCOMPARE(window->dgDataFiles->width(), inner->width() - 2 * margin);
        QCOMPARE(window->dgDataFiles->height(), inner->height() - window->dgDataFiles->y() - margin);

        // Narrower than 3501 twips: the filters stay, the grid still fits.
        const int filterWidth = window->fFilter->width();
        // 200 pixels is 3000 twips, below the 3501 limit: the window takes that width, the filter
        // frame keeps its former width, and the grid width is clamped at zero.
        window->resize(200, 500);
        QCOMPARE(window->width(), 200);
        QCOMPARE(window->fFilter->width(), filterWidth);
        QCOMPARE(window->dgDataFiles->width(), std::max(inner->width() - 2 * margin, 0));

        // The geometry is kept for the next opening within the run.
        window->resize(380, 450);
        window->close();
        const QRect kept = frmFindDataFile::SavedGeometry();
        // The kept geometry is in twips: 380 pixels times 15 gives 5700.
        QCOMPARE(kept.width(), 380 * 15);
        Manager()->ShowFind();
        // Opening again in the same run restores 380 by 450 pixels.
        QCOMPARE(Window()->size(), QSize(380, 450));
    }
};

QTEST_MAIN(TestFindWindow)
#include "tst_findwindow.moc"
