#include "app/CApplication.h"
#include "catalog/CatalogCreator.h"
#include "catalog/SearchIndex.h"
#include "db/Connection.h"
#include "db/PlainText.h"
#include "db/Recordset.h"
#include "db/SqliteEngine.h"
#include "records/CDataFiles.h"
#include "records/KeywordSearch.h"
#include "records/frmFindDataFile.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestCatalog.h"
#include "support/TestServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

// The keyword search over the search index: the same rows as the statement of
// the string table for every kind of pattern and filter, the search without
// regard to diacritics, the index kept in step by whoever writes, and the
// upgrade of a catalogue made without the index.
namespace {

// Words of the generated records: Czech letters in both cases, the characters
// the LIKE pattern and the index query language treat specially, letters whose
// case folds unusually.
const QStringList Words = {"Vodní",    "toky",    "Žluťoučký",  "kůň",     "ŽLUŤOUČKÝ", "pěl",
                           "ďábelské", "ÓDY",     "O'Brienova", "mapa",    "Sleva",     "50%",
                           "kód_A1",   "kódXA1",  "Mapa \"A\"", "ZEMĚPIS", "zeměpisné", "Straße",
                           "STRASSE",  "Labe",    "ŘÍČNÍ",      "říční",   "ǅungla",    "ǄUNGLA",
                           "ΣΊΣΥΦΟΣ",  "σίσυφος", "ab",         "x",       "100 %",     "a_b"};

// Records that only the diacritics cases look for.
const QStringList DiacriticsNames = {"Řeka Ohře",       "ŘEKA OHŘE POD HRADEM", "reka ohre bez znamének",
                                     "žluťoučký sysel", "ZLUTOUCKY SYSEL",      "Łódzki plán"};

// Records whose texts hold backslashes and the characters special to a
// regular expression: name and description.
const QList<QStringList> SpecialTexts = {{"Cesta C:\\data\\mapy", "záloha na C:\\DATA"},
                                         {"Soubor x\\0y", ""},
                                         {"Síť \\\\server\\mapy", ""},
                                         {"Znaky a.b [x] (y) $5 ^v", "c*d e+f g?h i|j {2} k\\l"}};

// A description of 100,000 characters: Czech words, a backslash, characters
// special to a regular expression, numbers that keep any part from repeating
// for long.
const QString& LongText() {
    static const QString text = [] {
        const QStringList words = {"vodní", "tok",      "Mapa", "kraj", "Žďár",
                                   "louka", "C:\\data", "(y)",  "$5",   "les"};
        QString t;
        quint32 seed = 7;
        while (t.size() < 100000) {
            seed = seed * 1103515245u + 12345u;
            t += words[(seed >> 16) % words.size()] + QString::number((seed >> 8) % 1000) + QLatin1Char(' ');
        }
        t.truncate(100000);
        return t;
    }();
    return text;
}

QList<qint32> Sorted(QList<qint32> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<qint32> Ids(const QString& sql, const QVariantList& values, Connection* connection) {
    Recordset rows;
    rows.Open(sql, values, connection, adOpenStatic, adLockReadOnly);
    QList<qint32> ids;
    for (; !rows.IsEOF(); rows.MoveNext())
        ids << rows.Value(QStringLiteral("ID")).toInt();
    rows.Close();
    return Sorted(ids);
}

QList<qint32> Ids(const KeywordSearch::Statement& statement, Connection* connection) {
    return Ids(statement.Sql, statement.Values, connection);
}

} // namespace

class TestKeywordSearch : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedDialogHost> host;
    std::unique_ptr<RecordsCatalog> catalog;
    QHash<QString, qint32> terms; // filter name -> term
    QHash<QString, QString> owners;

    CDataFiles* Manager() const { return catalog->Application()->DataFiles(); }
    Connection* Program() const { return Manager()->ActiveConnection(); }
    bool OnServer() const { return catalog->OnServer(); }

    QList<qint32> Found() const {
        QList<qint32> ids;
        Recordset* found = Manager()->rsFind();
        for (found->MoveFirst(); !found->IsEOF(); found->MoveNext())
            ids << found->Value(QStringLiteral("ID")).toInt();
        return Sorted(ids);
    }

    QStringList FoundNames() const {
        QStringList names;
        Recordset* found = Manager()->rsFind();
        for (found->MoveFirst(); !found->IsEOF(); found->MoveNext())
            names << found->Value(QStringLiteral("NAZEV")).toString();
        names.sort();
        return names;
    }

    // What the statement of the string table returns.
    QList<qint32> Described(qint32 term, qint32 owner, const QString& pattern) const {
        return Ids(Manager()->SearchStatement(term, owner), {pattern, pattern}, Program());
    }

    // The records the pattern matches, by the program's own comparison of the
    // texts (what SQLite's like() makes of them), with or without the marks
    // taken off both.
    QList<qint32> Matches(qint32 term, const QString& pattern, bool ignoreDiacritics) const {
        Recordset rows;
        rows.Open(Manager()->SearchStatement(term, 0), {QStringLiteral("%"), QStringLiteral("%")}, Program(),
                  adOpenStatic, adLockReadOnly);
        QList<qint32> ids;
        const auto form = [ignoreDiacritics](const QString& text) {
            return ignoreDiacritics ? PlainText::Of(text) : text;
        };
        const QString compared = form(pattern);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            for (const char* column : {"NAZEV", "POPIS"}) {
                const QVariant text = rows.Value(QString::fromLatin1(column));
                if (!text.isNull() && SqliteEngine::LikeMatch(compared, form(text.toString()))) {
                    ids << rows.Value(QStringLiteral("ID")).toInt();
                    break;
                }
            }
        }
        return Sorted(ids);
    }

    void KeywordTable() {
        QTest::addColumn<QString>("keyword"); // as typed into the find window
        QTest::addColumn<bool>("indexed");
        QTest::newRow("Czech lower case") << "žluť" << true;
        QTest::newRow("Czech upper case") << "ŽLUŤOUČKÝ" << true;
        QTest::newRow("mixed case in the description") << "ďÁBELSKÉ" << true;
        QTest::newRow("Czech word, other case") << "ŘíČnÍ" << true;
        QTest::newRow("apostrophe") << "o'brien" << true;
        QTest::newRow("apostrophe alone") << "'" << false;
        QTest::newRow("double quote") << "mapa \"a\"" << true;
        QTest::newRow("double quote alone") << "\"" << false;
        QTest::newRow("percent typed") << "50%" << false;
        QTest::newRow("percent inside a run") << "100 %" << true;
        QTest::newRow("question mark is one character") << "kód?a1" << true;
        QTest::newRow("underscore typed") << "kód_a1" << true;
        QTest::newRow("underscore between short runs") << "a_b" << false;
        QTest::newRow("asterisks") << "*vod*toky" << true;
        QTest::newRow("sharp s") << "straße" << true;
        QTest::newRow("double s") << "STRASSE" << true;
        QTest::newRow("titlecase digraph") << "ǅUNGLA" << true;
        QTest::newRow("final sigma") << "σίσυφος" << true;
        QTest::newRow("one letter") << "ř" << false;
        QTest::newRow("two letters") << "ab" << false;
        QTest::newRow("two letters between wildcards") << "?x?" << false;
        QTest::newRow("no match") << "vltava" << true;
        QTest::newRow("everything") << "" << false;
        QTest::newRow("everything by asterisk") << "*" << false;
        QTest::newRow("diacritics record") << "ohře" << true;
    }

private slots:
    void initTestCase() {
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
        const QStringList users = {"Admin", "novak", "svobodova", ""};
        // Top-level terms, two terms, none; the terms are the filters below.
        const QList<QList<qint32>> classifications = {{5}, {7}, {5, 7}, {8}, {}};
        for (qsizetype i = 0; i < 150; ++i) {
            const QString name =
                Words[i % Words.size()] + QLatin1Char(' ') + Words[(i * 7 + 3) % Words.size()];
            const QString description =
                i % 5 == 0 ? QString() : Words[(i * 11 + 5) % Words.size()] + QStringLiteral(" popis");
            const qint32 id =
                catalog->AddRecord(name, users[i % users.size()],
                                   classifications[(i / 2) % classifications.size()], description);
            if (i % 13 == 0) // classified only below the top level: never found
                catalog->Exec(QStringLiteral("INSERT INTO KLASIF (ID, ID_TERM, SUPER_TERM_ID, K_TEZAUR) "
                                             "VALUES (?, 9, 2, 3)"),
                              {id});
        }
        for (const QString& name : DiacriticsNames)
            catalog->AddRecord(name, QStringLiteral("novak"), {5});
        for (const QStringList& texts : SpecialTexts)
            catalog->AddRecord(texts[0], QStringLiteral("novak"), {5}, texts[1]);
        catalog->AddRecord(QStringLiteral("dlouhý popis"), QStringLiteral("svobodova"), {7},
                           QStringLiteral("začátek ") + LongText() + QStringLiteral(" konec ΣΊΣΥΦΟΣ"));
        // Texts missing or empty: "everything" finds a record with either text,
        // an empty one included, and not one without both.
        const QList<QVariantList> missingTexts = {
            {QVariant(), QVariant()}, {QString(""), QVariant()}, {QVariant(), QStringLiteral("jen popis")}};
        for (const QVariantList& texts : missingTexts)
            catalog->Exec(
                QStringLiteral("UPDATE OBJECT_STANDARD SET NAZEV = ?, POPIS = ? WHERE ID = ?"),
                {texts[0], texts[1],
                 catalog->AddRecord(QStringLiteral("beze jména"), QStringLiteral("svobodova"), {7})});
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
    }

    void cleanupTestCase() {
        catalog.reset();
        host.reset();
    }

    void sameRowsAsTheDescribedStatement_data() { KeywordTable(); }

    void sameRowsAsTheDescribedStatement() {
        QFETCH(QString, keyword);
        QFETCH(bool, indexed);
        const QString pattern = frmFindDataFile::KeywordPattern(keyword);
        const struct {
            qint32 Term;
            QString Owner;
        } filters[] = {{0, {}}, {5, {}}, {0, "novak"}, {7, "svobodova"}, {8, "Admin"}};
        for (const auto& filter : filters) {
            const qint32 owner = filter.Owner.isEmpty() ? 0 : catalog->UserID(filter.Owner);
            const QList<qint32> described = Described(filter.Term, owner, pattern);
            QVERIFY(Manager()->Find(filter.Term, owner, pattern));
            QCOMPARE(Found(), described);
            const KeywordSearch::Statement search =
                KeywordSearch::For(*Program(), filter.Term, owner, pattern, false);
            QCOMPARE(search.UsesIndex, indexed);
            // Reading every record gives them too, and a sort order may be appended.
            QCOMPARE(
                Ids(KeywordSearch::Build(OnServer(), false, filter.Term, owner, pattern, false), Program()),
                described);
            QCOMPARE(Ids(search.Sql + QStringLiteral(" ORDER BY OBJECT_STANDARD.NAZEV DESC"), search.Values,
                         Program()),
                     described);
        }
        QVERIFY(host->Messages().isEmpty());
    }

    // The index serves the search without regard to diacritics as well: it
    // gives what reading every record gives.
    void ignoringDiacriticsIndexEqualsScan_data() { KeywordTable(); }

    void ignoringDiacriticsIndexEqualsScan() {
        QFETCH(QString, keyword);
        const QString pattern = frmFindDataFile::KeywordPattern(keyword);
        for (qint32 term : {0, 7}) {
            const KeywordSearch::Statement indexed =
                KeywordSearch::Build(OnServer(), true, term, 0, pattern, true);
            const KeywordSearch::Statement scan =
                KeywordSearch::Build(OnServer(), false, term, 0, pattern, true);
            QVERIFY(!scan.UsesIndex);
            QCOMPARE(Ids(indexed, Program()), Ids(scan, Program()));
            const QList<qint32> plain = Ids(indexed, Program());
            QCOMPARE(plain, Matches(term, pattern, true));
            // Every record found with diacritics is found without regard to them.
            const QList<qint32> exact = Described(term, 0, pattern);
            QVERIFY(
                QSet<qint32>(exact.begin(), exact.end()).subtract({plain.begin(), plain.end()}).isEmpty());
        }
    }

    void diacritics_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<QStringList>("expected");
        const QStringList reka = {"reka ohre bez znamének", "Řeka Ohře", "ŘEKA OHŘE POD HRADEM"};
        QTest::newRow("plain finds marked") << "reka ohre" << true << reka;
        QTest::newRow("plain finds only plain by default")
            << "reka ohre" << false << QStringList{"reka ohre bez znamének"};
        QTest::newRow("marked finds plain") << "řeka ohře" << true << reka;
        QTest::newRow("marked in other case")
            << "ŘEKA OHŘE" << false << QStringList{"Řeka Ohře", "ŘEKA OHŘE POD HRADEM"};
        QTest::newRow("zlutoucky") << "zlutoucky sysel" << true
                                   << QStringList{"ZLUTOUCKY SYSEL", "žluťoučký sysel"};
        QTest::newRow("zlutoucky by default") << "zlutoucky sysel" << false << QStringList{"ZLUTOUCKY SYSEL"};
        QTest::newRow("letter with a stroke") << "LODZKI" << true << QStringList{"Łódzki plán"};
        QTest::newRow("one character at the start")
            << "?eka o*" << true
            << QStringList{"reka ohre bez znamének", "Řeka Ohře", "ŘEKA OHŘE POD HRADEM"};
        // A server lowers the text's final "Σ" to "σ", the program folds "ς" to "σ".
        QTest::newRow("long, final sigma")
            << LongText() + " konec σίσυφος" << true << QStringList{"dlouhý popis"};
    }

    void diacritics() {
        QFETCH(QString, keyword);
        QFETCH(bool, ignore);
        QFETCH(QStringList, expected);
        expected.sort();
        const QString pattern = frmFindDataFile::KeywordPattern(keyword);
        QVERIFY(Manager()->Find(0, 0, pattern, ignore));
        QCOMPARE(FoundNames(), expected);
        // Each of these keywords can be looked up in the file's index.
        QVERIFY(KeywordSearch::Build(false, true, 0, 0, pattern, ignore).UsesIndex);
    }

    // Every character but '%' and '_' is itself on both engines, whatever a
    // server's LIKE or regular expression would make of it, and a keyword of
    // any length is looked up: the rows are those the program's own comparison
    // gives, with and without regard to diacritics, and those of the statement
    // of the string table.
    void sameRowsAsTheFileEngine_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("findsExact"); // the fixture has a record for it
        QTest::addColumn<bool>("findsPlain");
        QTest::newRow("drive path") << "%C:\\data%" << true << true;
        QTest::newRow("backslash zero") << "%\\0%" << true << true;
        QTest::newRow("backslash between wildcards") << "%\\%" << true << true;
        QTest::newRow("backslash before underscore") << "%\\_%" << true << true;
        QTest::newRow("two backslashes") << "%\\\\server%" << true << true;
        QTest::newRow("dot, bracket, group, anchors") << "%a.b [x] (y) $5 ^v%" << true << true;
        QTest::newRow("quantifiers") << "%c*d e+f g?h%" << true << true;
        QTest::newRow("alternation, brace, backslash") << "%i|j {2} k\\l%" << true << true;
        const QString& text = LongText();
        QTest::newRow("long") << "%" + text + "%" << true << true;
        QTest::newRow("long in upper case") << "%" + text.toUpper() + "%" << true << true;
        QTest::newRow("long without marks") << "%" + PlainText::Of(text) + "%" << false << true;
        QString spaced = text;
        for (qsizetype i = 5; i < spaced.size(); i += 10)
            spaced[i] = QLatin1Char(i % 20 == 5 ? '_' : '%');
        QTest::newRow("long with wildcards") << "%" + spaced + "%" << true << true;
        QTest::newRow("long of underscores") << "%" + QString(100000, QLatin1Char('_')) + "%" << true << true;
        QTest::newRow("long found nowhere") << "%" + text.chopped(1) + "#%" << false << false;
    }

    void sameRowsAsTheFileEngine() {
        QFETCH(QString, pattern);
        QFETCH(bool, findsExact);
        QFETCH(bool, findsPlain);
        for (bool ignore : {false, true}) {
            const QList<qint32> expected = Matches(0, pattern, ignore);
            QCOMPARE(!expected.isEmpty(), ignore ? findsPlain : findsExact);
            QVERIFY(Manager()->Find(0, 0, pattern, ignore));
            QCOMPARE(Found(), expected);
            QCOMPARE(Ids(KeywordSearch::Build(OnServer(), false, 0, 0, pattern, ignore), Program()),
                     expected);
            if (!ignore)
                QCOMPARE(Described(0, 0, pattern), expected);
        }
        QVERIFY(host->Messages().isEmpty());
    }

    // A keyword the catalogue cannot hold is refused with a warning before
    // any search: the last result stays as it was.
    void refusesWhatTheCatalogueCannotHold_data() {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("NUL") << QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");
        QTest::newRow("NUL alone") << QString(QChar(u'\0'));
        QTest::newRow("lone high surrogate") << QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd");
        QTest::newRow("lone low surrogate at the end") << QStringLiteral("vodní") + QChar(0xDC00);
    }

    void refusesWhatTheCatalogueCannotHold() {
        QFETCH(QString, keyword);
        QVERIFY(Manager()->Find(0, 0, QStringLiteral("%"), false));
        const QList<qint32> before = Found();
        for (bool ignore : {false, true}) {
            host->Clear();
            QVERIFY(!Manager()->Find(0, 0, frmFindDataFile::KeywordPattern(keyword), ignore));
            QCOMPARE(host->Messages().size(), 1);
            const ScriptedDialogHost::Shown warning = host->Messages().first();
            QCOMPARE(warning.Text, QStringLiteral("Klíčové slovo obsahuje znak, který v katalogu nemůže být "
                                                  "(znak s kódem 0 nebo neplatný znak Unicode).\r\n"
                                                  "Opravte prosím klíčové slovo."));
            QCOMPARE(warning.IconShown, DialogHost::Icon::Exclamation);
            QCOMPARE(Found(), before);
        }
        host->Clear();
    }

    void findWindowPassesTheCheckBox() {
        Manager()->ShowFind();
        frmFindDataFile* window = Manager()->FindWindow();
        QVERIFY(window);
        QVERIFY(!window->chkIgnoreDiacritics->isChecked());
        QCOMPARE(window->chkIgnoreDiacritics->accessibleName(), QStringLiteral("Bez ohledu na diakritiku"));
        window->txtKeyWord->setText(QStringLiteral("reka ohre"));
        window->cmbUsers->setCurrentText(QStringLiteral("*"));
        QTest::mouseClick(window->cmdRun, Qt::LeftButton);
        QCOMPARE(Manager()->rsFind()->RecordCount(), 1);
        window->chkIgnoreDiacritics->click();
        QVERIFY(window->cmdRun->isEnabled()); // a changed filter asks for a new search
        QTest::mouseClick(window->cmdRun, Qt::LeftButton);
        QCOMPARE(Manager()->rsFind()->RecordCount(), 3);
        window->close();
    }

    // Records written, changed and removed by another program (a connection
    // without any of the program's functions) are found as they are now.
    void indexFollowsEveryWrite() {
        const QString pattern = QStringLiteral("%kapradina%");
        const auto found = [&] {
            if (!Manager()->Find(0, 0, pattern))
                return QList<qint32>{-1};
            return Found();
        };
        const qint32 id = catalog->AddRecord(QStringLiteral("Kapradina lesní"), QStringLiteral("novak"), {5});
        QCOMPARE(found(), QList<qint32>{id});
        catalog->Exec(QStringLiteral("UPDATE OBJECT_STANDARD SET NAZEV = 'Jedle' WHERE ID = ?"), {id});
        QCOMPARE(found(), QList<qint32>{});
        catalog->Exec(QStringLiteral("UPDATE OBJECT_STANDARD SET POPIS = 'druh: KAPRADINA' WHERE ID = ?"),
                      {id});
        QCOMPARE(found(), QList<qint32>{id});
        // Other columns leave the index alone; the text stays found.
        catalog->Exec(QStringLiteral("UPDATE OBJECT_STANDARD SET VERZE = '2' WHERE ID = ?"), {id});
        QCOMPARE(found(), QList<qint32>{id});
        if (!OnServer()) {
            // A replaced row takes its old text out of the index as well.
            catalog->Exec(QStringLiteral("INSERT OR REPLACE INTO OBJECT_STANDARD (ID, NAZEV, UserID) "
                                         "VALUES (?, 'Smrk', ?)"),
                          {id, catalog->UserID(QStringLiteral("novak"))});
            QCOMPARE(found(), QList<qint32>{});
            catalog->Exec(
                QStringLiteral("UPDATE OBJECT_STANDARD SET ID = ?, NAZEV = 'kapradina' WHERE ID = ?"),
                {id + 1000000, id});
            catalog->Exec(QStringLiteral("UPDATE KLASIF SET ID = ? WHERE ID = ?"), {id + 1000000, id});
            QCOMPARE(found(), QList<qint32>{id + 1000000});
            catalog->Exec(QStringLiteral("DELETE FROM OBJECT_STANDARD WHERE ID = ?"), {id + 1000000});
            QCOMPARE(found(), QList<qint32>{});
            // The index holds exactly the records' texts and is sound.
            QCOMPARE(
                catalog
                    ->Scalar(QStringLiteral("SELECT count(*) FROM OBJECT_STANDARD o FULL JOIN "
                                            "OBJECT_STANDARD_FTS f ON f.rowid = o.ID WHERE f.rowid IS NULL "
                                            "OR o.ID IS NULL OR f.NAZEV IS NOT o.NAZEV OR f.POPIS IS NOT "
                                            "o.POPIS"))
                    .toInt(),
                0);
            catalog->Exec(QStringLiteral("INSERT INTO OBJECT_STANDARD_FTS (OBJECT_STANDARD_FTS) "
                                         "VALUES ('integrity-check')"));
        } else {
            catalog->Exec(QStringLiteral("DELETE FROM OBJECT_STANDARD WHERE ID = ?"), {id});
            QCOMPARE(found(), QList<qint32>{});
        }
    }

    // Which characters the SQLite index may look up: every character whose
    // case folds to the same letter must be folded to one letter by the index
    // too, with and without the marks taken off the letters.
    void indexableCharactersFoldAsTheIndexDoes() {
        const QString name = QStringLiteral("fold-") + QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral(
                "CREATE VIRTUAL TABLE t USING fts5(a, tokenize = 'trigram case_sensitive 0')")));
            QVERIFY(query.exec(QStringLiteral("CREATE VIRTUAL TABLE v USING fts5vocab(t, 'instance')")));
            QVERIFY(db.transaction());
            QVERIFY(query.prepare(QStringLiteral("INSERT INTO t (rowid, a) VALUES (?, ?)")));
            for (char32_t c = 1; c < 0x10000; ++c) {
                if (QChar::isSurrogate(c))
                    continue;
                query.addBindValue(qint64(c));
                query.addBindValue(QString(3, QChar(char16_t(c))));
                QVERIFY(query.exec());
            }
            QVERIFY(db.commit());
            // What the index makes of each character.
            QHash<char32_t, QString> index;
            QVERIFY(query.exec(QStringLiteral("SELECT doc, term FROM v")));
            while (query.next())
                index.insert(char32_t(query.value(0).toLongLong()), query.value(1).toString().left(1));
            query.finish();
            db.close();

            // Letters of one class of the program's comparison, by what the index makes of them.
            QHash<char32_t, QSet<QString>> classes;
            for (auto it = index.cbegin(); it != index.cend(); ++it)
                classes[QChar::toCaseFolded(it.key())].insert(it.value());
            QStringList wrong;
            for (char32_t c = 1; c < 0x10000; ++c) {
                if (QChar::isSurrogate(c))
                    continue;
                if (KeywordSearch::Indexable(c) &&
                    (!index.contains(c) || classes.value(QChar::toCaseFolded(c)).size() != 1))
                    wrong << QString::number(c, 16);
                // Without regard to diacritics a letter is looked up in the forms
                // of its plain letter: the index's form of it must be one of them.
                const QChar plain = PlainText::Of(QString(QChar(char16_t(c))))[0];
                if (!KeywordSearch::Indexable(plain.unicode()))
                    continue;
                QSet<QString> forms;
                for (const QString& form : KeywordSearch::Forms(plain))
                    forms.insert(index.value(form[0].unicode()));
                if (!forms.contains(index.value(c)))
                    wrong << QStringLiteral("%1 (plain)").arg(c, 0, 16);
            }
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A catalogue made before the index: searched by reading every record,
    // upgraded once (the same rows, now from the index), and again (nothing to do).
    void upgradeAddsTheIndexOnce() {
        TestCatalog old(TestCatalog::DemoOptions());
        QVERIFY2(old.IsValid(), qPrintable(old.ErrorText()));
        const QString rawName = QStringLiteral("raw-") + QUuid::createUuid().toString();
        {
            QSqlDatabase raw = old.OnServer() ? TestServer::Open(rawName, old.Path())
                                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), rawName);
            if (!old.OnServer()) {
                raw.setDatabaseName(old.Path());
                QVERIFY(raw.open());
            }
            QVERIFY(SearchIndex::Exists(raw));
            SearchIndex::Drop(raw);
            QVERIFY(!SearchIndex::Exists(raw));
            raw.close();
        }
        QSqlDatabase::removeDatabase(rawName);

        const QString pattern = QStringLiteral("%kraj%");
        Connection connection;
        const auto search = [&](bool withIndex) {
            connection.Open(old.ConnectionString());
            const KeywordSearch::Statement statement = KeywordSearch::For(connection, 0, 0, pattern, false);
            const QList<qint32> ids = Ids(statement, &connection);
            connection.Close();
            return statement.UsesIndex == withIndex ? ids : QList<qint32>{-1};
        };
        const QList<qint32> before = search(false);
        QVERIFY(!before.isEmpty());

        QString done;
        QString error;
        QStringList progress;
        const CatalogCreator::Progress note = [&](qint64 indexed, qint64 total) {
            progress << QStringLiteral("%1/%2").arg(indexed).arg(total);
        };
        QVERIFY2(CatalogCreator::Upgrade(old.Path(), QString(), note, done, error), qPrintable(error));
        QCOMPARE(done, QStringLiteral("Rejstřík pro hledání přidán."));
        QVERIFY(!progress.isEmpty());
        QVERIFY(progress.last().section(QLatin1Char('/'), 0, 0) ==
                progress.last().section(QLatin1Char('/'), 1));
        QCOMPARE(search(true), before);

        progress.clear();
        QVERIFY2(CatalogCreator::Upgrade(old.Path(), QString(), note, done, error), qPrintable(error));
        QCOMPARE(done, QStringLiteral("Katalog je aktuální, nebylo třeba nic měnit."));
        QVERIFY(progress.isEmpty());
        QCOMPARE(search(true), before);
    }

    // A server user who may not install pg_trgm gets a catalogue without the
    // index and a message saying so; upgrade then refuses with the same
    // message, and succeeds for a user who may.
    void serverWithoutTheRightToInstallTrigrams() {
        if (!TestServer::IsActive())
            QSKIP("Only a server has extensions.");
        const QString location = TestServer::NewLocation();
        TestServer::Create(location);
        const auto guard = qScopeGuard([&] { TestServer::Drop(location); });
        const QString user = TestServer::UserWithoutExtensionRights(location);

        CatalogCreator::Options options;
        QStringList notices;
        options.Notice = [&notices](const QString& text) { notices << text; };
        QString error;
        QVERIFY2(CatalogCreator::CreateOnServer(user, QString(), options, error), qPrintable(error));
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices[0].contains(QStringLiteral("pg_trgm")));
        QVERIFY(notices[0].contains(QStringLiteral("lumiskop-catalog upgrade")));

        QString done;
        QVERIFY(!CatalogCreator::Upgrade(user, QString(), {}, done, error));
        QVERIFY2(error.contains(QStringLiteral("CREATE EXTENSION pg_trgm")), qPrintable(error));
        QVERIFY2(CatalogCreator::Upgrade(location, QString(), {}, done, error), qPrintable(error));
        QCOMPARE(done, QStringLiteral("Rejstřík pro hledání přidán."));
    }

    void upgradeRefusesWhatIsNoCatalogue() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing.lumiskop"));
        QString done;
        QString error;
        QVERIFY(!CatalogCreator::Upgrade(path, QString(), {}, done, error));
        QVERIFY(error.contains(path));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestKeywordSearch)
#include "tst_keywordsearch.moc"
