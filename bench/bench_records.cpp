// Measures the record subsystem on a large catalogue and prints a table of
// medians, each beside the same statements run straight through SQLite in the
// same run. Usage: lumiskop-bench [--records N] [--runs R] [--catalog FILE]
// (without --catalog a catalogue is generated in a temporary folder).
#include "CatalogGenerator.h"
#include "SqliteBaseline.h"

#include "app/CApplication.h"
#include "app/CachingStyle.h"
#include "app/DialogHost.h"
#include "app/SettingsStore.h"
#include "app/StringTable.h"
#include "app/mGlobFc.h"
#include "codelists/CDials.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "records/CHistory.h"
#include "records/frmFindDataFile.h"
#include "sysdb/CSysDatabase.h"
#include "ui/frmDataFile.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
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
#include <sqlite3.h>
#include <vector>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

// Answers every question with Yes or OK and prints what would have been shown,
// so that a failure inside a measured operation does not go unnoticed.
class ConsoleDialogHost : public DialogHost {
public:
    using DialogHost::Message;
    Answer Message(const QString& text, const QString& title, Icon, Buttons buttons,
                   std::optional<Answer>) override {
        err << "[" << title << "] " << text << '\n';
        err.flush();
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::OK;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    void SetBusy(bool) override {}
};

double Median(std::vector<double> values) {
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

struct TableRow {
    QString Measure;
    double Program = 0;
    double Baseline = 0;
    double Target = 0; // 0: no target
    QString Unit = QStringLiteral("ms");
};

QString Figure(double value, const QString& unit) {
    return QString::number(value, 'f', value < 10 ? 2 : 1) + QLatin1Char(' ') + unit;
}

void PrintTable(const std::vector<TableRow>& rows) {
    out << "| Měření | Program (medián) | Základ SQLite C API (medián) | Poměr | Cíl | Splněno |\n";
    out << "|---|---|---|---|---|---|\n";
    for (const TableRow& row : rows) {
        const bool ratioRow = row.Baseline > 0;
        const double ratio = ratioRow ? row.Program / row.Baseline : 0;
        QString target = QStringLiteral("–");
        QString met = QStringLiteral("–");
        if (row.Target > 0) {
            if (ratioRow) {
                target = QStringLiteral("≤ %1×").arg(row.Target, 0, 'f', 1);
                met = ratio <= row.Target ? QStringLiteral("ano") : QStringLiteral("ne");
            } else {
                target = QStringLiteral("< %1 %2").arg(row.Target).arg(row.Unit);
                met = row.Program < row.Target ? QStringLiteral("ano") : QStringLiteral("ne");
            }
        }
        out << "| " << row.Measure << " | " << Figure(row.Program, row.Unit) << " | "
            << (ratioRow ? Figure(row.Baseline, row.Unit) : QStringLiteral("–")) << " | "
            << (ratioRow ? QString::number(ratio, 'f', 2) + QStringLiteral("×") : QStringLiteral("–"))
            << " | " << target << " | " << met << " |\n";
    }
    out.flush();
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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CachingStyle::Install(); // as the program does
    const QStringList args = application.arguments();
    CatalogGenerator::Options generatorOptions;
    int runs = 15;
    int searchRuns = 9;
    QString catalogPath;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--records"))
            generatorOptions.Records = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            searchRuns = runs = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--catalog"))
            catalogPath = args[i + 1];
    }

    // Settings of its own: the benchmark never touches the user's store.
    QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       folder.filePath(QStringLiteral("settings")));
    if (catalogPath.isEmpty())
        catalogPath = folder.filePath(QStringLiteral("bench.lumiskop"));
    if (!QFile::exists(catalogPath)) {
        QString error;
        const double ms = Time([&] {
            if (!CatalogGenerator::Generate(catalogPath, generatorOptions, error))
                err << error << '\n';
        });
        if (!error.isEmpty())
            return 1;
        out << "Katalog s " << generatorOptions.Records << " záznamy vygenerován za "
            << QString::number(ms, 'f', 0) << " ms.\n";
    }
    {
        const auto store = SettingsStore::Open();
        store->setValue(QStringLiteral("Database/DatabaseFile"), catalogPath);
        store->sync();
    }
    ConsoleDialogHost host;
    DialogHost::Install(&host);
    mGlobFc::SetShowError(true);

    const double heapBeforeStart = HeapMB();
    auto app = std::make_shared<CApplication>();
    if (app->Status() != CApplication::Ready) {
        err << "Aplikace se nespustila, stav " << app->Status() << '\n';
        return 1;
    }
    // The administrator may change every record, so that any record can be saved.
    if (!app->SysDatabase()->LogIn(QStringLiteral("Admin"), 0, QString())) {
        err << "Přihlášení se nezdařilo.\n";
        return 1;
    }
    CDataFiles* manager = app->DataFiles();
    sqlite3* db = SqliteBaseline::HandleOf(*manager->ActiveConnection());
    const qint32 records = qint32(SqliteBaseline::Run(db, QStringLiteral("SELECT ID FROM OBJECT_STANDARD")));
    out << "Záznamů v katalogu: " << records << ", opakování: " << runs << " (hledání " << searchRuns
        << "), halda po startu: " << QString::number(HeapMB() - heapBeforeStart, 'f', 1) << " MB\n\n";
    QRandomGenerator random(7);
    std::vector<TableRow> table;

    // 1. The code lists at start-up: each master list opens its connection and reads its items.
    {
        std::vector<double> program, baseline;
        QStringList itemQueries;
        for (qint32 i = 1; i <= 11; ++i)
            itemQueries << StringTable::Load(10001 + 100 * i);
        for (qint32 j = 1; j <= 3; ++j)
            itemQueries << StringTable::Load(20001 + 100 * j);
        const QByteArray path = QFile::encodeName(catalogPath);
        for (int r = 0; r < runs; ++r) {
            program.push_back(Time([&] { app->Dials()->Init(app.get()); }));
            baseline.push_back(Time([&] {
                for (const QString& sql : itemQueries) {
                    sqlite3* list = nullptr;
                    sqlite3_open_v2(path.constData(), &list, SQLITE_OPEN_READWRITE, nullptr);
                    sqlite3_busy_timeout(list, 10000);
                    SqliteBaseline::Run(list, sql);
                    sqlite3_close(list);
                }
            }));
        }
        table.push_back({QStringLiteral("CDials.Init (14 číselníků)"), Median(program), Median(baseline), 0});
    }

    // 2. Opening a record (Init + Edit with every binding) and closing it again.
    const QString recordQuery = StringTable::Load(1001);
    QStringList readsOfOpening;
    readsOfOpening << recordQuery;
    for (qint32 i = 1; i <= 11; ++i)
        readsOfOpening << StringTable::Load(10002 + 100 * i);
    for (qint32 kind : {3, 5, 2})
        readsOfOpening << StringTable::Load(30001 + 100 * kind);
    readsOfOpening << CHistory::SelectSql;
    {
        std::vector<double> program, baseline;
        for (int r = 0; r < runs * 4; ++r) {
            const qint32 id = 1 + random.bounded(records);
            program.push_back(Time([&] {
                auto* record = new CDataFile(manager);
                record->Init(app.get(), manager);
                if (!record->Edit(id))
                    err << "Záznam " << id << " se nepodařilo otevřít.\n";
                delete record;
            }));
            const qint32 other = 1 + random.bounded(records);
            baseline.push_back(Time([&] {
                for (const QString& sql : readsOfOpening)
                    SqliteBaseline::Run(db, WithID(sql, other));
                SqliteBaseline::Run(db, QStringLiteral("SELECT UserName FROM TUsers WHERE UserID = ?"), {1});
            }));
        }
        table.push_back(
            {QStringLiteral("Otevření a zavření záznamu (%1 čtení)").arg(readsOfOpening.size() + 1),
             Median(program), Median(baseline), 3.0});
    }

    // 2b. The editor: a record opened in its window with the first page painted,
    // and every tab of an open window chosen (and painted) once, each beside
    // the record object's own opening.
    {
        frmDataFile::Install();
        std::vector<double> object, editor, tabs;
        for (int r = 0; r < runs * 2; ++r) {
            const qint32 id = 1 + random.bounded(records);
            object.push_back(Time([&] {
                auto* record = new CDataFile(manager);
                record->Init(app.get(), manager);
                record->Edit(id);
                delete record;
            }));
            auto* record = new CDataFile(manager);
            editor.push_back(Time([&] {
                record->Init(app.get(), manager);
                if (!record->Edit(id))
                    err << "Záznam " << id << " se nepodařilo otevřít.\n";
                record->ShowEdit();
                if (record->Editor())
                    record->Editor()->grab();
            }));
            auto* window = qobject_cast<frmDataFile*>(record->Editor());
            if (window)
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
        table.push_back({QStringLiteral("Přepnutí všech záložek okna editoru (každá vykreslena)"),
                         Median(tabs), Median(object), 0});
    }

    // 3. Saving a changed record: the joined row and one history entry.
    {
        std::vector<double> program, baseline;
        for (int r = 0; r < runs; ++r) {
            const qint32 id = 1 + random.bounded(records);
            auto* record = new CDataFile(manager);
            record->Init(app.get(), manager);
            record->Edit(id);
            if (!record->Editable())
                err << "Záznam " << id << " nelze měnit.\n";
            record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Změna %1").arg(r));
            program.push_back(Time([&] {
                if (!record->Update())
                    err << "Záznam " << id << " se nepodařilo uložit.\n";
            }));
            delete record;
            const qint32 other = 1 + random.bounded(records);
            const QString oldName = QStringLiteral("Změna %1").arg(r);
            // The program's save is one transaction that first checks that the
            // record is still there; the baseline does the same.
            baseline.push_back(Time([&] {
                SqliteBaseline::Run(db, QStringLiteral("BEGIN IMMEDIATE"));
                SqliteBaseline::Run(db,
                                    QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD, DS WHERE "
                                                   "OBJECT_STANDARD.ID = DS.ID AND OBJECT_STANDARD.ID = ?"),
                                    {other});
                SqliteBaseline::Run(db,
                                    QStringLiteral("UPDATE OBJECT_STANDARD SET NAZEV = ? WHERE ID = ? AND "
                                                   "NAZEV IS NOT ?"),
                                    {QStringLiteral("Základ %1").arg(r), other, oldName});
                SqliteBaseline::Run(
                    db,
                    QStringLiteral("INSERT INTO HISTORIE (datum, ID, user_id, UserID) "
                                   "VALUES (?, ?, ?, ?)"),
                    {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), other,
                     app->SysDatabase()->Guarantee(), app->SysDatabase()->ActiveUserID()});
                SqliteBaseline::Run(db, QStringLiteral("COMMIT"));
            }));
        }
        table.push_back(
            {QStringLiteral("Uložení změněného záznamu (Update)"), Median(program), Median(baseline), 3.0});
    }

    // 4. The search, three ways.
    {
        const qint32 term =
            SqliteBaseline::Run(db, QStringLiteral("SELECT 1 FROM KLASIF WHERE ID_TERM = 8")) > 0 ? 8 : 1;
        struct Search {
            QString Name;
            qint32 Term;
            QString Pattern;
        };
        const Search searches[] = {
            {QStringLiteral("Find: klíčové slovo '%1'").arg(CatalogGenerator::CommonKeyword()), 0,
             QLatin1Char('%') + CatalogGenerator::CommonKeyword() + QLatin1Char('%')},
            {QStringLiteral("Find: klasifikace %1").arg(term), term, QStringLiteral("%")},
            {QStringLiteral("Find: všechny záznamy"), 0, QStringLiteral("%")}};
        for (const Search& search : searches) {
            std::vector<double> program, baseline;
            qint64 found = 0;
            for (int r = 0; r < searchRuns; ++r) {
                program.push_back(Time([&] {
                    if (!manager->Find(search.Term, 0, search.Pattern))
                        err << "Hledání selhalo.\n";
                }));
                found = manager->rsFind()->RecordCount();
                const QString sql = manager->SearchStatement(search.Term, 0);
                baseline.push_back(Time([&] {
                    SqliteBaseline::Run(db, sql, {search.Pattern, search.Pattern});
                }));
            }
            table.push_back({search.Name + QStringLiteral(" (%1 řádků)").arg(found), Median(program),
                             Median(baseline), 1.5});
        }
    }

    // 4b. The find window listing every record: from the click on its search
    // button to the first rows painted, beside the bare search it runs.
    {
        manager->ShowFind();
        frmFindDataFile* window = manager->FindWindow();
        window->resize(600, 800);
        window->show();
        QCoreApplication::processEvents();
        std::vector<double> program, baseline;
        qint64 shown = 0;
        for (int r = 0; r < searchRuns; ++r) {
            // A changed filter is what enables the search button again.
            window->txtKeyWord->clear();
            window->txtKeyWord->setText(QStringLiteral("*"));
            window->cmbUsers->setCurrentIndex(0);
            window->cmbCZKS->setCurrentIndex(0);
            if (!window->cmdRun->isEnabled())
                err << "Tlačítko hledání není povoleno.\n";
            program.push_back(Time([&] {
                window->cmdRun->click();
                window->dgDataFiles->viewport()->repaint();
            }));
            shown = window->dgDataFiles->model()->rowCount();
            baseline.push_back(Time([&] {
                if (!manager->Find(0, 0, QStringLiteral("%")))
                    err << "Hledání selhalo.\n";
            }));
        }
        table.push_back({QStringLiteral("Okno hledání zobrazí %1 řádků (proti holému Find)").arg(shown),
                         Median(program), Median(baseline), 1.2});
        window->close();
    }

    // 5. The memory of 100 open records.
    {
        const double heapBefore = HeapMB();
        const double rssBefore = ResidentMB();
        std::vector<CDataFile*> open;
        for (int i = 0; i < 100; ++i) {
            auto* record = new CDataFile(manager);
            record->Init(app.get(), manager);
            record->Edit(1 + random.bounded(records));
            open.push_back(record);
        }
        const double heapAfter = HeapMB();
        const double rssAfter = ResidentMB();
        for (CDataFile* record : open)
            delete record;
        table.push_back({QStringLiteral("Paměť 100 otevřených záznamů (halda)"), heapAfter - heapBefore, 0,
                         50.0, QStringLiteral("MB")});
        table.push_back({QStringLiteral("Paměť 100 otevřených záznamů (RSS)"), rssAfter - rssBefore, 0, 50.0,
                         QStringLiteral("MB")});
    }

    PrintTable(table);
    app->SysDatabase()->LogOut();
    app.reset();
    DialogHost::Install(nullptr);
    return 0;
}
