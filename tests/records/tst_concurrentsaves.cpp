#include "db/Connection.h"
#include "support/TestCatalog.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// One run of the save driver (a separate program on the same catalogue) with a
// settings folder of its own.
class Driver {
public:
    Driver(const QString& catalogue, const QString& user, int count) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings_.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), settings_.path());
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(LUMISKOP_SAVE_DRIVER), {catalogue, user, QString::number(count)});
    }

    // Reads acknowledged saves until there are at least the given number (or
    // the driver ended).
    void WaitForSaves(int wanted) {
        while (saved_.size() < wanted && process_.state() != QProcess::NotRunning) {
            if (!process_.canReadLine())
                process_.waitForReadyRead(1000);
            ReadLines();
        }
    }

    void Kill() {
        process_.kill();
        process_.waitForFinished();
        ReadLines();
    }

    // Waits for the end; returns the exit code (-1 for a crash) and reads the rest.
    int Finish() {
        process_.waitForFinished(600000);
        ReadLines();
        errors_ += QString::fromLocal8Bit(process_.readAllStandardError());
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    const QList<qint32>& Saved() const { return saved_; }
    QString Errors() const { return errors_; }

private:
    void ReadLines() {
        while (process_.canReadLine()) {
            const QString line = QString::fromLatin1(process_.readLine()).trimmed();
            if (line.startsWith(QLatin1String("SAVED ")))
                saved_.append(line.mid(6).toInt());
            else
                errors_ += line + QLatin1Char('\n');
        }
    }

    QTemporaryDir settings_;
    QProcess process_;
    QList<qint32> saved_;
    QString errors_;
};

} // namespace

// Several programs saving into one catalogue, and programs killed in the middle
// of their work: every acknowledged save is there whole, with its history, and
// no record is ever left half-written.
class TestConcurrentSaves : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestCatalog> catalog;
    Connection db;

    qint32 Count(const QString& sql, const QVariantList& values = {}) {
        return db.ExecuteScalar(sql, values).toInt();
    }

    // Every record in the catalogue is whole: both rows, a classification and
    // a history row; and nothing belongs to a record that is not there.
    void VerifyEveryRecordIsWhole() {
        QCOMPARE(
            Count(QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD WHERE ID NOT IN (SELECT ID FROM DS)")),
            0);
        QCOMPARE(
            Count(QStringLiteral("SELECT COUNT(*) FROM DS WHERE ID NOT IN (SELECT ID FROM OBJECT_STANDARD)")),
            0);
        for (const char* table : {"KLASIF", "HISTORIE"}) {
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD WHERE ID NOT IN "
                                          "(SELECT ID FROM %1)")
                               .arg(table)),
                     0);
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID NOT IN (SELECT ID FROM "
                                          "OBJECT_STANDARD)")
                               .arg(table)),
                     0);
        }
    }

    void VerifyPresent(const QList<qint32>& saved) {
        for (qint32 id : saved)
            QVERIFY2(Count(QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD WHERE ID = ?"), {id}) == 1,
                     qPrintable(QStringLiteral("acknowledged record %1 is missing").arg(id)));
    }

private slots:
    void init() {
        catalog = std::make_unique<TestCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
        db.Open(catalog->ConnectionString());
    }

    void cleanup() {
        db.Close();
        catalog.reset();
    }

    // Two programs each saving a thousand records at the same moment: every
    // save is there, no identifier is handed out twice, and neither program
    // shows its user a single message (a lock error among them).
    void twoProgramsSaveAThousandRecordsEach() {
        constexpr int Programs = 2;
        constexpr int PerProgram = 1000;
        std::vector<std::unique_ptr<Driver>> drivers;
        for (int i = 0; i < Programs; ++i)
            drivers.push_back(std::make_unique<Driver>(catalog->Path(), QStringLiteral("Admin"), PerProgram));
        QSet<qint32> saved;
        for (const auto& driver : drivers) {
            const int code = driver->Finish();
            QVERIFY2(code == 0, qPrintable(driver->Errors()));
            QCOMPARE(driver->Saved().size(), PerProgram);
            for (qint32 id : driver->Saved())
                saved.insert(id);
        }
        QCOMPARE(saved.size(), Programs * PerProgram);
        VerifyPresent(saved.values());
        VerifyEveryRecordIsWhole();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD")), Programs * PerProgram);
    }

    // Killed after a number of acknowledged saves, wherever it then is: the
    // catalogue keeps what was acknowledged and holds no half-written record,
    // and a program started afterwards goes on saving.
    void programKilledHalfWayLosesNothingAcknowledged() {
        QList<qint32> saved;
        for (int wanted : {1, 2, 4, 7}) {
            Driver driver(catalog->Path(), QStringLiteral("Admin"), 1000);
            driver.WaitForSaves(wanted);
            driver.Kill();
            QVERIFY2(driver.Saved().size() >= wanted, qPrintable(driver.Errors()));
            saved += driver.Saved();
            // A fresh look, as the next program would take it.
            db.Close();
            db.Open(catalog->ConnectionString());
            VerifyPresent(saved);
            VerifyEveryRecordIsWhole();
        }
        Driver after(catalog->Path(), QStringLiteral("Admin"), 3);
        QVERIFY2(after.Finish() == 0, qPrintable(after.Errors()));
        QCOMPARE(after.Saved().size(), 3);
        db.Close();
        db.Open(catalog->ConnectionString());
        VerifyEveryRecordIsWhole();
    }
};

QTEST_MAIN(TestConcurrentSaves)
#include "tst_concurrentsaves.moc"
