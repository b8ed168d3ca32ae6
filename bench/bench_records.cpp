// Measures the record subsystem on large catalogues, on SQLite and on a
// PostgreSQL server, and prints a table of medians, each beside the same
// statements run straight through the engine's client library in the same run.
//
//   lumiskop-bench [--records N] [--runs R] [--engines sqlite,postgresql]
//                  [--catalog FILE] [--server postgresql://...]
//   lumiskop-bench --scaling 10000,100000,1000000 [--engines ...]
//
// Without --catalog a file catalogue is generated in a temporary folder;
// without --server a private PostgreSQL server is started for the run and
// removed afterwards.
#include "Baseline.h"
#include "CatalogGenerator.h"
#include "PrivateServer.h"

#include "app/CApplication.h"
#include "base/CachingStyle.h"
#include "base/DialogHost.h"
#include "base/SettingsStore.h"
#include "base/StringTable.h"
#include "base/mGlobFc.h"
#include "codelists/CDials.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/ServerLocation.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "records/CHistory.h"
#include "records/KeywordSearch.h"
#include "records/frmFindDataFile.h"
#include "sysdb/CSysDatabase.h"
#include "ui/frmDataFile.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <malloc.h>
#include <map>
#include <optional>
#include <vector>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);
// Everything that went wrong is counted: the run then ends with a failure,
// so that a smoke run of the benchmark shows it.
int failures = 0;

QTextStream& Failure() {
    ++failures;
    return err;
}

// Answers every question with Yes or OK and prints what would have been shown,
// so that a failure inside a measured operation does not go unnoticed.
class ConsoleDialogHost : public DialogHost {
public:
    using DialogHost::Message;
    Answer Message(const QString& text, const QString& title, Icon, Buttons buttons,
                   std::optional<Answer>) override {
        Failure() << "[" << title << "] " << text << '\n';
        err.flush();
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::OK;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    void SetBusy(bool) override {}
};

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Milliseconds of one run of the action.
double Time(const std::function<void()>& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

QString Figure(double value, const QString& unit = QStringLiteral("ms")) {
    return QString::number(value, 'f', value < 10 ? 2 : 1) + QLatin1Char(' ') + unit;
}

double ResidentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double HeapMB() {
    malloc_trim(0);
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

QString WithID(QString sql, qint32 id) {
    return sql.replace(QLatin1Char('?'), QString::number(id));
}

// ---------------------------------------------------------------------------
// The keyword search as the catalogue stores it (the program
// may run a cheaper statement with the same rows): the baseline every
// search is compared with.
QString StoredSearch(qint32 term, qint32 owner) {
    const auto filter = [](qint32 value) {
        return value != 0 ? QStringLiteral(" = ") + QString::number(value) : QStringLiteral(" <> 0");
    };
    QString sql = StringTable::Load(1000);
    sql.replace(QStringLiteral("<<KLASIF>>"), filter(term));
    sql.replace(QStringLiteral("<<USER>>"), filter(owner));
    sql.replace(QStringLiteral("'<<KEYWORD>>'"), QStringLiteral("?"));
    return sql;
}

// The floor of the keyword search: the cheapest statement that returns the
// same rows through the catalogue's search index, with its values (the same
// rows only because every generated record has an owner and a classification
// term; the measurement checks the row count).
struct Statement {
    QString Sql;
    QVariantList Values;
};
Statement KeywordIndexFloor(bool sqlite, const QString& keyword) {
    const QString pattern = QLatin1Char('%') + keyword + QLatin1Char('%');
    if (sqlite)
        // The trigram index alone: its phrase query finds the keyword in either
        // text, in any letter case, without the exact LIKE the program adds.
        return {QStringLiteral(
                    "SELECT OBJECT_STANDARD.ID, OBJECT_STANDARD.NAZEV, OBJECT_STANDARD.POPIS, "
                    "OBJECT_STANDARD.UserID FROM OBJECT_STANDARD_FTS JOIN OBJECT_STANDARD ON "
                    "OBJECT_STANDARD.ID = OBJECT_STANDARD_FTS.rowid WHERE OBJECT_STANDARD_FTS MATCH ?"),
                {KeywordSearch::IndexQuery(pattern, false)}};
    // The pattern over the two trigram-indexed texts, without the owner and
    // classification conditions.
    return {QStringLiteral("SELECT ID, NAZEV, POPIS, UserID FROM OBJECT_STANDARD WHERE NAZEV ILIKE ? OR "
                           "POPIS ILIKE ?"),
            {pattern, pattern}};
}

// ---------------------------------------------------------------------------
// A row of the printed table: the program's median beside a baseline's.
struct TableRow {
    QString Measure;
    double Program = 0;
    double Baseline = 0; // 0: no baseline
    double Target = 0;   // ratio target, or an absolute one where there is no baseline; 0: none
    QString Unit = QStringLiteral("ms");
    QString Note = QString(); // said instead of the baseline when there is none
};

void PrintTable(const QString& title, const QString& baselineName, const std::vector<TableRow>& rows) {
    out << "\n### " << title << "\n\n";
    out << "| Měření | Program (medián) | Základ " << baselineName << " (medián) | Poměr | Cíl | Splněno |\n";
    out << "|---|---|---|---|---|---|\n";
    for (const TableRow& row : rows) {
        const bool ratioRow = row.Baseline > 0;
        const double ratio = ratioRow ? row.Program / row.Baseline : 0;
        QString target = QStringLiteral("–");
        QString met = QStringLiteral("–");
        if (row.Target > 0 && ratioRow) {
            target = QStringLiteral("≤ %1×").arg(row.Target, 0, 'f', 1);
            met = ratio <= row.Target ? QStringLiteral("ano") : QStringLiteral("ne");
        } else if (row.Target > 0 && row.Note.isEmpty()) {
            target = QStringLiteral("< %1 %2").arg(row.Target).arg(row.Unit);
            met = row.Program < row.Target ? QStringLiteral("ano") : QStringLiteral("ne");
        } else if (row.Target > 0) {
            target = QStringLiteral("≤ %1×").arg(row.Target, 0, 'f', 1);
        }
        out << "| " << row.Measure << " | " << Figure(row.Program, row.Unit) << " | "
            << (ratioRow             ? Figure(row.Baseline, row.Unit)
                : row.Note.isEmpty() ? QStringLiteral("–")
                                     : row.Note)
            << " | "
            << (ratioRow ? QString::number(ratio, 'f', 2) + QStringLiteral("×") : QStringLiteral("–"))
            << " | " << target << " | " << met << " |\n";
    }
    out.flush();
}

// ---------------------------------------------------------------------------
// One engine's catalogue with the program started on it, logged in as the
// administrator (who may change every record), and the baseline on the
// program's own connection.
struct Session {
    std::shared_ptr<CApplication> App;
    CDataFiles* Manager = nullptr;
    std::unique_ptr<Baseline> Direct;
    QString Location;
    bool Sqlite = true;
    qint32 Records = 0;
    int Runs = 15;
    int SearchRuns = 9;
    QRandomGenerator Random{7};

    qint32 AnyRecord() { return 1 + Random.bounded(Records); }
};

std::unique_ptr<Session> StartSession(const QString& location) {
    {
        const auto store = SettingsStore::Open();
        store->setValue(QStringLiteral("Database/DatabaseFile"), location);
        store->sync();
    }
    auto session = std::make_unique<Session>();
    session->Location = location;
    session->Sqlite = !ServerLocation::IsServerLocation(location);
    session->App = std::make_shared<CApplication>();
    if (session->App->Status() != CApplication::Ready) {
        Failure() << "Aplikace se nespustila, stav " << session->App->Status() << '\n';
        return nullptr;
    }
    if (!session->App->SysDatabase()->LogIn(QStringLiteral("Admin"), 0, QString())) {
        Failure() << "Přihlášení se nezdařilo.\n";
        return nullptr;
    }
    session->Manager = session->App->DataFiles();
    session->Direct = Baseline::On(*session->Manager->ActiveConnection());
    session->Records = qint32(session->Direct->Run(QStringLiteral("SELECT ID FROM OBJECT_STANDARD")));
    return session;
}

void EndSession(std::unique_ptr<Session>& session) {
    if (!session)
        return;
    if (session->Manager && session->Manager->FindWindow())
        session->Manager->FindWindow()->close();
    session->Direct.reset();
    session->App->SysDatabase()->LogOut();
    session->App.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    session.reset();
}

// ---------------------------------------------------------------------------
// The lines of the table. Each measures one operation of the program beside
// its baseline and adds its rows; a new line is one more function in Lines.

QStringList CodeListQueries() {
    QStringList queries;
    for (qint32 i = 1; i <= 11; ++i)
        queries << StringTable::Load(10001 + 100 * i);
    for (qint32 j = 1; j <= 3; ++j)
        queries << StringTable::Load(20001 + 100 * j);
    return queries;
}

// The code lists at start-up: each master list reads its items. On a file
// each opens a handle of its own; on a server they share the program's open
// session, so their baseline is the same reads on one open session.
void CodeLists(Session& s, std::vector<TableRow>& table) {
    const QStringList queries = CodeListQueries();
    std::vector<double> program, newHandles, oneHandle;
    for (int r = 0; r < s.Runs; ++r) {
        program.push_back(Time([&] { s.App->Dials()->Init(s.App.get()); }));
        if (s.Sqlite)
            newHandles.push_back(Time([&] {
                for (const QString& sql : queries)
                    s.Direct->OpenAnother()->Run(sql);
            }));
        oneHandle.push_back(Time([&] {
            for (const QString& sql : queries)
                s.Direct->Run(sql);
        }));
    }
    if (s.Sqlite)
        table.push_back({QStringLiteral("CDials.Init (14 číselníků; základ: 14 nových spojení)"),
                         Median(program), Median(newHandles), 0});
    table.push_back(
        {QStringLiteral("CDials.Init (14 číselníků; základ: tatáž čtení na jednom otevřeném spojení)"),
         Median(program), Median(oneHandle), 0});
}

QStringList ReadsOfOpening() {
    QStringList reads;
    reads << StringTable::Load(1001);
    for (qint32 i = 1; i <= 11; ++i)
        reads << StringTable::Load(10002 + 100 * i);
    for (qint32 kind : {3, 5, 2})
        reads << StringTable::Load(30001 + 100 * kind);
    reads << CHistory::SelectSql;
    return reads;
}

double OpenRecord(Session& s, qint32 id) {
    return Time([&] {
        auto* record = new CDataFile(s.Manager);
        record->Init(s.App.get(), s.Manager);
        if (!record->Edit(id))
            Failure() << "Záznam " << id << " se nepodařilo otevřít.\n";
        delete record;
    });
}

double OpenRecordDirectly(Session& s, const QStringList& reads, qint32 id) {
    return Time([&] {
        for (const QString& sql : reads)
            s.Direct->Run(WithID(sql, id));
        s.Direct->Run(QStringLiteral("SELECT UserName FROM TUsers WHERE UserID = ?"), {1});
    });
}

// Opening a record (Init + Edit with every binding) and closing it again.
void Opening(Session& s, std::vector<TableRow>& table) {
    const QStringList reads = ReadsOfOpening();
    std::vector<double> program, baseline;
    for (int r = 0; r < s.Runs * 4; ++r) {
        program.push_back(OpenRecord(s, s.AnyRecord()));
        baseline.push_back(OpenRecordDirectly(s, reads, s.AnyRecord()));
    }
    table.push_back({QStringLiteral("Otevření a zavření záznamu (%1 čtení)").arg(reads.size() + 1),
                     Median(program), Median(baseline), 3.0});
}

// The editor: a record opened in its window with the first page painted, and
// every tab of an open window chosen (and painted) once, each beside the
// record object's own opening.
void Editor(Session& s, std::vector<TableRow>& table) {
    frmDataFile::Install();
    std::vector<double> object, editor, tabs;
    for (int r = 0; r < s.Runs * 2; ++r) {
        const qint32 id = s.AnyRecord();
        object.push_back(OpenRecord(s, id));
        auto* record = new CDataFile(s.Manager);
        editor.push_back(Time([&] {
            record->Init(s.App.get(), s.Manager);
            if (!record->Edit(id))
                Failure() << "Záznam " << id << " se nepodařilo otevřít.\n";
            record->ShowEdit();
            if (record->Editor())
                record->Editor()->grab();
        }));
        if (auto* window = qobject_cast<frmDataFile*>(record->Editor()))
            tabs.push_back(Time([&] {
                for (const QString& key : window->TabKeys()) {
                    window->SelectTab(key);
                    window->grab();
                }
            }));
        delete record;
        // What the closed window and record left for later goes before the next run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    table.push_back({QStringLiteral("Otevření záznamu v okně editoru a vykreslení první stránky"),
                     Median(editor), Median(object), 3.0});
    table.push_back({QStringLiteral("Přepnutí všech záložek okna editoru (každá vykreslena)"), Median(tabs),
                     Median(object), 0});
}

// Saving a changed record: the joined row and one history entry, in one
// transaction that first checks that the record is still stored; the
// baseline runs the same statements in one transaction.
void MeasureSaving(Session& s, std::vector<double>& program, std::vector<double>& baseline) {
    const SqlEngine& engine = s.Manager->ActiveConnection()->Engine();
    const QString nameUnchanged = engine.NullSafeEquals(QStringLiteral("NAZEV"));
    // Where the program reads the new row's key back with the insert, so does the baseline.
    const QString history =
        QStringLiteral("INSERT INTO HISTORIE (datum, ID, user_id, UserID) VALUES (?, ?, ?, ?)") +
        (engine.InsertReturnsKeys() ? QStringLiteral(" RETURNING HistorieID") : QString());
    for (int r = 0; r < s.Runs; ++r) {
        const qint32 id = s.AnyRecord();
        auto* record = new CDataFile(s.Manager);
        record->Init(s.App.get(), s.Manager);
        record->Edit(id);
        if (!record->Editable())
            Failure() << "Záznam " << id << " nelze měnit.\n";
        record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Změna %1").arg(r));
        const qint32 other = s.AnyRecord();
        const QString otherName =
            s.Manager->ActiveConnection()
                ->ExecuteScalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {other})
                .toString();
        const auto saveRecord = [&] {
            program.push_back(Time([&] {
                if (!record->Update())
                    Failure() << "Záznam " << id << " se nepodařilo uložit.\n";
            }));
        };
        const auto saveDirectly = [&] {
            baseline.push_back(Time([&] {
                s.Direct->Run(s.Direct->BeginWrite());
                s.Direct->Run(QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD, DS WHERE "
                                             "OBJECT_STANDARD.ID = DS.ID AND OBJECT_STANDARD.ID = ?"),
                              {other});
                s.Direct->Run(QStringLiteral("UPDATE OBJECT_STANDARD SET NAZEV = ? WHERE ID = ? AND ") +
                                  nameUnchanged,
                              {QStringLiteral("Základ %1").arg(r), other, otherName});
                s.Direct->Run(history,
                              {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               other, s.App->SysDatabase()->Guarantee(),
                               s.App->SysDatabase()->ActiveUserID()});
                s.Direct->Run(QStringLiteral("COMMIT"));
            }));
        };
        // A commit right after another waits longer for the disk: each side
        // goes first in every other run.
        if (r % 2 == 0) {
            saveRecord();
            saveDirectly();
        } else {
            saveDirectly();
            saveRecord();
        }
        delete record;
    }
}

void Saving(Session& s, std::vector<TableRow>& table) {
    std::vector<double> program, baseline;
    MeasureSaving(s, program, baseline);
    table.push_back(
        {QStringLiteral("Uložení změněného záznamu (Update)"), Median(program), Median(baseline), 3.0});
}

// The program's search and the statement it stands for, run directly.
struct SearchFigures {
    double Program = 0;
    double Stored = 0;
    double Floor = 0; // 0: no floor statement
    qint64 Rows = 0;
};

// The record manager's search with every row of its result read: the result
// is read a page at a time as it is shown, and MoveLast reads the rest, as
// the baselines step through every row.
void FindEveryRow(Session& s, qint32 term, const QString& pattern) {
    if (!s.Manager->Find(term, 0, pattern))
        Failure() << "Hledání selhalo.\n";
    else if (s.Manager->rsFind()->HasMoreRows())
        s.Manager->rsFind()->MoveLast();
}

SearchFigures MeasureSearch(Session& s, qint32 term, const QString& pattern, const Statement& floor,
                            int runs) {
    std::vector<double> program, stored, floorTimes;
    qint64 rows = 0;
    const QString sql = StoredSearch(term, 0);
    for (int r = 0; r < runs; ++r) {
        program.push_back(Time([&] { FindEveryRow(s, term, pattern); }));
        rows = s.Manager->rsFind()->RecordCount();
        qint64 baselineRows = 0;
        stored.push_back(Time([&] { baselineRows = s.Direct->Run(sql, {pattern, pattern}); }));
        if (baselineRows != rows)
            Failure() << "Hledání programu vrátilo " << rows << " řádků, uložený vyhledávací dotaz "
                      << baselineRows << ".\n";
        if (!floor.Sql.isEmpty()) {
            qint64 floorRows = 0;
            floorTimes.push_back(Time([&] { floorRows = s.Direct->Run(floor.Sql, floor.Values); }));
            if (floorRows != rows)
                Failure() << "Dotaz přes index vrátil " << floorRows << " řádků, program " << rows << ".\n";
        }
    }
    return {Median(program), Median(stored), Median(floorTimes), rows};
}

qint32 SearchedTerm(Session& s) {
    return s.Direct->Run(QStringLiteral("SELECT 1 FROM KLASIF WHERE ID_TERM = 8")) > 0 ? 8 : 1;
}

QString KeywordPattern() {
    return QLatin1Char('%') + CatalogGenerator::CommonKeyword() + QLatin1Char('%');
}

// The search, three ways; the keyword search also beside its index floor.
void Searches(Session& s, std::vector<TableRow>& table) {
    const QString keyword = CatalogGenerator::CommonKeyword();
    const SearchFigures byKeyword =
        MeasureSearch(s, 0, KeywordPattern(), KeywordIndexFloor(s.Sqlite, keyword), s.SearchRuns);
    const QString keywordLine =
        QStringLiteral("Find: klíčové slovo '%1' (%2 řádků)").arg(keyword).arg(byKeyword.Rows);
    table.push_back({keywordLine + QStringLiteral("; základ: uložený vyhledávací dotaz katalogu"),
                     byKeyword.Program, byKeyword.Stored, 1.5});
    table.push_back({keywordLine + QStringLiteral("; základ: dotaz přes index (dno)"), byKeyword.Program,
                     byKeyword.Floor, 1.5, QStringLiteral("ms"),
                     QStringLiteral("dotaz přes index ještě není doplněn")});

    const qint32 term = SearchedTerm(s);
    const SearchFigures byTerm = MeasureSearch(s, term, QStringLiteral("%"), {}, s.SearchRuns);
    table.push_back({QStringLiteral("Find: klasifikace %1 (%2 řádků)").arg(term).arg(byTerm.Rows),
                     byTerm.Program, byTerm.Stored, 1.5});

    const SearchFigures all = MeasureSearch(s, 0, QStringLiteral("%"), {}, s.SearchRuns);
    table.push_back(
        {QStringLiteral("Find: všechny záznamy (%1 řádků)").arg(all.Rows), all.Program, all.Stored, 1.5});
}

// The find window listing every record: from the click on its search button
// to the first 100 rows in its grid (painted), and to the whole list read (a
// grid that reads rows as the user scrolls is scrolled to its end).
struct ListFigures {
    double FirstScreen = 0;
    double Whole = 0;
    qint64 Rows = 0;
};

frmFindDataFile* OpenFindWindow(Session& s) {
    s.Manager->ShowFind();
    frmFindDataFile* window = s.Manager->FindWindow();
    window->resize(600, 800);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

ListFigures ListEverything(Session& s, frmFindDataFile* window) {
    // A changed filter is what enables the search button again.
    window->txtKeyWord->clear();
    window->txtKeyWord->setText(QStringLiteral("*"));
    window->cmbUsers->setCurrentIndex(0);
    window->cmbCZKS->setCurrentIndex(0);
    if (!window->cmdRun->isEnabled())
        Failure() << "Tlačítko hledání není povoleno.\n";
    ListFigures figures;
    QElapsedTimer timer;
    timer.start();
    window->cmdRun->click();
    QAbstractItemModel* model = window->dgDataFiles->model();
    const QDeadlineTimer deadline(600000);
    const auto readUntil = [&](qint64 rows) {
        while (model->rowCount() < rows && !deadline.hasExpired()) {
            if (model->canFetchMore(QModelIndex()))
                model->fetchMore(QModelIndex());
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    };
    // Rows count as read when their values have been asked for: a model that
    // fetches values when they are shown is made to fetch them.
    volatile qsizetype sink = 0;
    const auto readRow = [&](int row) {
        for (int column = 0; column < model->columnCount(); ++column)
            sink = sink + model->data(model->index(row, column)).toString().size();
    };
    const qint64 firstScreen = std::min<qint64>(100, s.Records);
    readUntil(firstScreen);
    for (int row = 0; row < firstScreen && row < model->rowCount(); ++row)
        readRow(row);
    window->dgDataFiles->viewport()->repaint();
    figures.FirstScreen = double(timer.nsecsElapsed()) / 1e6;
    readUntil(s.Records);
    if (model->rowCount() > 0)
        readRow(model->rowCount() - 1);
    figures.Whole = double(timer.nsecsElapsed()) / 1e6;
    figures.Rows = model->rowCount();
    if (figures.Rows != s.Records)
        Failure() << "Okno hledání ukazuje " << figures.Rows << " řádků z " << s.Records << ".\n";
    return figures;
}

void FindWindow(Session& s, std::vector<TableRow>& table) {
    frmFindDataFile* window = OpenFindWindow(s);
    std::vector<double> firstScreen, program, baseline;
    qint64 shown = 0;
    for (int r = 0; r < s.SearchRuns; ++r) {
        const ListFigures figures = ListEverything(s, window);
        firstScreen.push_back(figures.FirstScreen);
        program.push_back(figures.Whole);
        shown = figures.Rows;
        baseline.push_back(Time([&] { FindEveryRow(s, 0, QStringLiteral("%")); }));
    }
    table.push_back({QStringLiteral("Okno hledání: první obrazovka všech záznamů (100 řádků vykresleno)"),
                     Median(firstScreen), 0, 200.0});
    table.push_back(
        {QStringLiteral("Okno hledání zobrazí všech %1 řádků (proti Find, který je přečte)").arg(shown),
         Median(program), Median(baseline), 1.2});
    window->close();
}

// The memory of 100 open records.
void Memory(Session& s, std::vector<TableRow>& table) {
    const double heapBefore = HeapMB();
    const double rssBefore = ResidentMB();
    std::vector<CDataFile*> open;
    for (int i = 0; i < 100; ++i) {
        auto* record = new CDataFile(s.Manager);
        record->Init(s.App.get(), s.Manager);
        record->Edit(s.AnyRecord());
        open.push_back(record);
    }
    const double heapAfter = HeapMB();
    const double rssAfter = ResidentMB();
    for (CDataFile* record : open)
        delete record;
    table.push_back({QStringLiteral("Paměť 100 otevřených záznamů (halda)"), heapAfter - heapBefore, 0, 50.0,
                     QStringLiteral("MB")});
    table.push_back({QStringLiteral("Paměť 100 otevřených záznamů (RSS)"), rssAfter - rssBefore, 0, 50.0,
                     QStringLiteral("MB")});
}

struct Line {
    void (*Measure)(Session&, std::vector<TableRow>&);
    bool SqliteOnly = false;
};
const Line Lines[] = {{CodeLists}, {Opening}, {Editor, true}, {Saving}, {Searches}, {FindWindow}, {Memory}};

// ---------------------------------------------------------------------------
// Catalogues of the run.

struct Options {
    CatalogGenerator::Options Generator;
    int Runs = 15;
    int SearchRuns = 9;
    bool Sqlite = true;
    bool Postgres = true;
    QString Catalog;
    QString Server;
    std::vector<qint32> Scaling;
};

// Where each engine's catalogues go, and the private server when one is needed.
class Catalogues {
public:
    Catalogues(const Options& options, QTemporaryDir& folder) : options_(options), folder_(folder) {}

    bool StartServer() {
        if (!options_.Postgres || !options_.Server.isEmpty())
            return true;
        QString error;
        if (!server_.Start(error)) {
            Failure() << "Server PostgreSQL se nepodařilo spustit: " << error << '\n';
            return false;
        }
        return true;
    }

    // The location of a catalogue of that many records, generated when it is not there.
    QString Make(bool sqlite, qint32 records) {
        QString location;
        bool exists = false;
        if (sqlite) {
            location = !options_.Catalog.isEmpty() && options_.Scaling.empty()
                           ? options_.Catalog
                           : folder_.filePath(QStringLiteral("bench-%1.lumiskop").arg(records));
            exists = QFile::exists(location);
        } else if (!options_.Server.isEmpty() && options_.Scaling.empty()) {
            location = options_.Server;
            exists = true; // a server catalogue the caller made (lumiskop-bench-catalog)
        } else {
            location = server_.Location(QStringLiteral("bench_%1").arg(records));
        }
        if (exists)
            return location;
        CatalogGenerator::Options generator = options_.Generator;
        generator.Records = records;
        QString error;
        const double ms = Time([&] {
            if (!CatalogGenerator::Generate(location, generator, error))
                Failure() << error << '\n';
        });
        if (!error.isEmpty())
            return {};
        out << "Katalog " << (sqlite ? "SQLite" : "PostgreSQL") << " s " << records
            << " záznamy vygenerován za " << QString::number(ms / 1000.0, 'f', 1) << " s.\n";
        out.flush();
        return location;
    }

    // Takes a generated catalogue away again (one given by the caller stays).
    void Remove(const QString& location) {
        if (location == options_.Catalog || location == options_.Server)
            return;
        if (ServerLocation::IsServerLocation(location))
            server_.Drop(ServerLocation::Parse(location).Database);
        else
            QFile::remove(location);
    }

    const PrivateServer& Server() const { return server_; }
    bool HasPrivateServer() const { return server_.IsRunning(); }

private:
    const Options& options_;
    QTemporaryDir& folder_;
    PrivateServer server_;
};

// The saving line once more where the disk does not wait: an SQLite copy of
// the catalogue on a memory file system (/dev/shm), a server that commits
// without waiting for its write-ahead log to reach the disk.
struct SavingFigures {
    double Program = 0;
    double Baseline = 0;
};

std::optional<SavingFigures> SavingWithoutDisk(Catalogues& catalogues, const QString& location, bool sqlite,
                                               int runs) {
    QString memoryCopy;
    QString error;
    if (sqlite) {
        memoryCopy =
            QStringLiteral("/dev/shm/lumiskop-bench-%1.lumiskop").arg(QCoreApplication::applicationPid());
        QFile::remove(memoryCopy);
        if (!QFile::copy(location, memoryCopy)) {
            Failure() << "Katalog se nepodařilo zkopírovat do /dev/shm.\n";
            return {};
        }
    } else if (!catalogues.HasPrivateServer()) {
        err << "Na serveru, který benchmark nespustil, se ukládání bez čekání na disk neměří.\n";
        return {};
    } else if (!catalogues.Server().Set(QStringLiteral("synchronous_commit"), QStringLiteral("off"), error)) {
        Failure() << "Server nelze přepnout na potvrzování bez čekání na disk. " << error << '\n';
        return {};
    }
    std::optional<SavingFigures> figures;
    try {
        auto session = StartSession(sqlite ? memoryCopy : location);
        if (session) {
            session->Runs = runs;
            std::vector<double> program, baseline;
            MeasureSaving(*session, program, baseline);
            figures = SavingFigures{Median(program), Median(baseline)};
        }
        EndSession(session);
    } catch (const std::exception& failure) {
        Failure() << "Základ selhal: " << failure.what() << '\n';
    }
    if (sqlite)
        QFile::remove(memoryCopy);
    else
        catalogues.Server().Set(QStringLiteral("synchronous_commit"), QString(), error);
    return figures;
}

int RunTable(const Options& options, Catalogues& catalogues) {
    for (const bool sqlite : {true, false}) {
        if ((sqlite && !options.Sqlite) || (!sqlite && !options.Postgres))
            continue;
        const QString location = catalogues.Make(sqlite, options.Generator.Records);
        if (location.isEmpty())
            return 1;
        std::vector<TableRow> table;
        QString baselineName;
        {
            const double heapBeforeStart = HeapMB();
            auto session = StartSession(location);
            if (!session)
                return 1;
            session->Runs = options.Runs;
            session->SearchRuns = options.SearchRuns;
            baselineName = session->Direct->Name();
            out << "\n"
                << (sqlite ? "SQLite" : "PostgreSQL") << ": záznamů v katalogu " << session->Records
                << ", opakování " << options.Runs << " (hledání " << options.SearchRuns
                << "), halda po startu " << QString::number(HeapMB() - heapBeforeStart, 'f', 1) << " MB\n";
            out.flush();
            for (const Line& line : Lines) {
                if (!sqlite && line.SqliteOnly)
                    continue;
                try {
                    line.Measure(*session, table);
                } catch (const std::exception& failure) {
                    Failure() << "Základ selhal: " << failure.what() << '\n';
                }
            }
            EndSession(session);
        }
        if (const auto saving = SavingWithoutDisk(catalogues, location, sqlite, options.Runs))
            table.push_back({sqlite ? QStringLiteral("Uložení změněného záznamu, katalog v paměti (/dev/shm)")
                                    : QStringLiteral("Uložení změněného záznamu, bez čekání na disk "
                                                     "(synchronous_commit = off)"),
                             saving->Program, saving->Baseline, 3.0});
        PrintTable(sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"), baselineName, table);
        catalogues.Remove(location);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Scaling: the keyword search, every record (first screen and whole list),
// opening and saving at each catalogue size on each engine.

struct ScalingCell {
    double Value = -1; // milliseconds; -1: not measured
    QString Text() const {
        if (Value < 0)
            return QStringLiteral("–");
        return Value >= 1000 ? Figure(Value / 1000.0, QStringLiteral("s")) : Figure(Value);
    }
};

int RunScaling(const Options& options, Catalogues& catalogues) {
    // Measure -> engine -> size -> figure.
    std::map<QString, std::map<QString, std::map<qint32, ScalingCell>>> figures;
    std::vector<QString> measures;
    const auto put = [&](const QString& measure, const QString& engine, qint32 size, double value) {
        if (std::find(measures.begin(), measures.end(), measure) == measures.end())
            measures.push_back(measure);
        figures[measure][engine][size].Value = value;
    };
    QElapsedTimer whole;
    whole.start();
    for (const qint32 size : options.Scaling) {
        // Fewer repetitions where one takes seconds.
        const int searchRuns = size >= 1000000 ? 3 : size >= 100000 ? 5 : 9;
        const int runs = size >= 1000000 ? 10 : 20;
        for (const bool sqlite : {true, false}) {
            if ((sqlite && !options.Sqlite) || (!sqlite && !options.Postgres))
                continue;
            const QString engine = sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
            QElapsedTimer generation;
            generation.start();
            const QString location = catalogues.Make(sqlite, size);
            if (location.isEmpty())
                return 1;
            put(QStringLiteral("Vygenerování katalogu"), engine, size, double(generation.elapsed()));
            try {
                auto session = StartSession(location);
                if (!session)
                    return 1;
                session->Runs = runs;
                const QString keyword = CatalogGenerator::CommonKeyword();
                const Statement floor = KeywordIndexFloor(sqlite, keyword);
                const SearchFigures search = MeasureSearch(*session, 0, KeywordPattern(), floor, searchRuns);
                put(QStringLiteral("Find: klíčové slovo '%1'").arg(keyword), engine, size, search.Program);
                put(QStringLiteral("– uložený vyhledávací dotaz katalogu přímo"), engine, size,
                    search.Stored);
                if (search.Floor > 0)
                    put(QStringLiteral("– dotaz přes index (dno)"), engine, size, search.Floor);

                frmFindDataFile* window = OpenFindWindow(*session);
                std::vector<double> first, all;
                for (int r = 0; r < searchRuns; ++r) {
                    const ListFigures list = ListEverything(*session, window);
                    first.push_back(list.FirstScreen);
                    all.push_back(list.Whole);
                }
                window->close();
                put(QStringLiteral("Všechny záznamy v okně hledání: prvních 100 řádků"), engine, size,
                    Median(first));
                put(QStringLiteral("Všechny záznamy v okně hledání: celý seznam"), engine, size, Median(all));

                std::vector<double> opening;
                for (int r = 0; r < runs; ++r)
                    opening.push_back(OpenRecord(*session, session->AnyRecord()));
                put(QStringLiteral("Otevření a zavření záznamu"), engine, size, Median(opening));
                std::vector<double> saving, savingDirectly;
                MeasureSaving(*session, saving, savingDirectly);
                put(QStringLiteral("Uložení změněného záznamu"), engine, size, Median(saving));
                EndSession(session);
            } catch (const std::exception& failure) {
                Failure() << "Základ selhal: " << failure.what() << '\n';
                return 1;
            }
            if (const auto saving = SavingWithoutDisk(catalogues, location, sqlite, runs))
                put(QStringLiteral("Uložení změněného záznamu bez čekání na disk"), engine, size,
                    saving->Program);
            catalogues.Remove(location);
            out << engine << " " << size << ": hotovo po "
                << QString::number(whole.elapsed() / 1000.0, 'f', 0) << " s\n";
            out.flush();
        }
    }
    out << "\n### Škálování (mediány)\n\n| Měření | Stroj |";
    for (const qint32 size : options.Scaling)
        out << ' ' << QLocale(QLocale::Czech).toString(size) << " |";
    out << "\n|---|---|";
    for (size_t i = 0; i < options.Scaling.size(); ++i)
        out << "---|";
    out << '\n';
    for (const QString& measure : measures)
        for (const QString& engine : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
            const auto byEngine = figures[measure].find(engine);
            if (byEngine == figures[measure].end())
                continue;
            const auto& bySize = byEngine->second;
            out << "| " << measure << " | " << engine << " |";
            for (const qint32 size : options.Scaling) {
                const auto found = bySize.find(size);
                out << ' ' << (found == bySize.end() ? QStringLiteral("–") : found->second.Text()) << " |";
            }
            out << '\n';
        }
    out << "\nCelý běh: " << QString::number(whole.elapsed() / 1000.0, 'f', 0) << " s\n";
    return 0;
}

bool ReadOptions(const QStringList& args, Options& options) {
    for (int i = 1; i < args.size(); ++i) {
        const QString& name = args[i];
        if (i + 1 >= args.size()) {
            Failure() << "Volbě " << name << " chybí hodnota.\n";
            return false;
        }
        const QString value = args[++i];
        if (name == QLatin1String("--records"))
            options.Generator.Records = value.toInt();
        else if (name == QLatin1String("--runs"))
            options.SearchRuns = options.Runs = std::max(1, value.toInt());
        else if (name == QLatin1String("--catalog"))
            options.Catalog = value;
        else if (name == QLatin1String("--server"))
            options.Server = value;
        else if (name == QLatin1String("--engines")) {
            const QStringList engines = value.split(QLatin1Char(','));
            options.Sqlite = engines.contains(QLatin1String("sqlite"));
            options.Postgres = engines.contains(QLatin1String("postgresql"));
        } else if (name == QLatin1String("--scaling")) {
            for (const QString& size : value.split(QLatin1Char(',')))
                options.Scaling.push_back(size.toInt());
        } else {
            Failure() << "Neznámá volba " << name << '\n';
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CachingStyle::Install(); // as the program does
    Options options;
    if (!ReadOptions(application.arguments(), options))
        return 2;

    // Settings of its own: the benchmark never touches the user's store.
    QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       folder.filePath(QStringLiteral("settings")));
    ConsoleDialogHost host;
    DialogHost::Install(&host);
    mGlobFc::SetShowError(true);

    int result = 1;
    {
        Catalogues catalogues(options, folder);
        try {
            if (catalogues.StartServer())
                result =
                    options.Scaling.empty() ? RunTable(options, catalogues) : RunScaling(options, catalogues);
        } catch (const std::exception& failure) {
            Failure() << "Základ selhal: " << failure.what() << '\n';
        }
    }
    DialogHost::Install(nullptr);
    if (result == 0 && failures > 0) {
        err << failures << " chyb během měření.\n";
        return 1;
    }
    return result;
}
