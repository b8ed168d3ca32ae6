#include "catalog/SearchIndex.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

// The catalogue tool as users run it: its commands, exit codes and messages.
// What the commands do to a catalogue is tested on both engines through the
// functions they call (CatalogCreator).
class TestCatalogTool : public QObject {
    Q_OBJECT

    struct Result {
        int Exit = -1;
        QString Out;
        QString Err;
    };

    static Result Tool(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral(LUMISKOP_CATALOG_TOOL), arguments);
        if (!tool.waitForFinished(120000))
            tool.kill();
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                QString::fromUtf8(tool.readAllStandardOutput()),
                QString::fromUtf8(tool.readAllStandardError())};
    }

    // Applies a change to the catalogue file through a connection of its own.
    template <typename Change> static void WithFile(const QString& path, Change change) {
        const QString name = QStringLiteral("raw-") + QUuid::createUuid().toString();
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            change(raw);
            raw.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private slots:
    // A catalogue made without the search index gains it with the first
    // upgrade; the second changes nothing and says so.
    void upgradeAddsTheIndexOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("katalog.lumiskop"));
        const Result created = Tool({QStringLiteral("create"), path});
        QVERIFY2(created.Exit == 0, qPrintable(created.Err));
        WithFile(path, [](const QSqlDatabase& db) {
            QVERIFY(SearchIndex::Exists(db));
            SearchIndex::Drop(db);
        });

        const Result first = Tool({QStringLiteral("upgrade"), path});
        QVERIFY2(first.Exit == 0, qPrintable(first.Err));
        QVERIFY2(first.Out.contains(QStringLiteral("Rejstřík pro hledání přidán.")), qPrintable(first.Out));
        QVERIFY(first.Out.contains(path));
        WithFile(path, [](const QSqlDatabase& db) { QVERIFY(SearchIndex::Exists(db)); });

        const Result again = Tool({QStringLiteral("upgrade"), path});
        QVERIFY2(again.Exit == 0, qPrintable(again.Err));
        QVERIFY2(again.Out.contains(QStringLiteral("Katalog je aktuální")), qPrintable(again.Out));
    }

    // Wrong calls end with 2 and a hint; a catalogue that cannot be upgraded
    // with 1 and the reason, naming it.
    void badCallsSayWhy_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("told");
        QTest::newRow("nothing") << QStringList() << 2 << "Použití:";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "Nápověda";
        QTest::newRow("upgrade of nothing") << QStringList{"upgrade"} << 2 << "právě jeden katalog";
        QTest::newRow("upgrade of two") << QStringList{"upgrade", "a", "b"} << 2 << "právě jeden katalog";
        QTest::newRow("missing file") << QStringList{"upgrade", "@DIR@/chybi.lumiskop"} << 1 << "@DIR@/chybi";
        QTest::newRow("not a catalogue")
            << QStringList{"upgrade", "@DIR@/text.lumiskop"} << 1 << "@DIR@/text";
    }

    void badCallsSayWhy() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exit);
        QFETCH(QString, told);
        QTemporaryDir dir;
        QFile text(dir.filePath(QStringLiteral("text.lumiskop")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("toto není katalog\n");
        text.close();
        for (QString& argument : arguments)
            argument.replace(QStringLiteral("@DIR@"), dir.path());
        told.replace(QStringLiteral("@DIR@"), dir.path());

        const Result result = Tool(arguments);
        QCOMPARE(result.Exit, exit);
        QVERIFY2(result.Err.contains(told), qPrintable(result.Err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("chybi.lumiskop"))));
    }
};

QTEST_MAIN(TestCatalogTool)
#include "tst_catalogtool.moc"
