/*
 * Exercises PublishingSettings against a fresh catalogue in every test. init builds a TestCatalog
 * and opens a Connection on it, and cleanup closes that connection before dropping the catalogue.
 * Read returns the stored settings as a name-to-value hash, and Missing lists which of the known
 * Items that hash lacks. Write returns an empty string on success or the reason it refused the
 * value.
 */
#include "db/Connection.h"
#include "exchange/PublishingSettings.h"
#include "support/TestCatalog.h"

#include <QtTest>

// The catalogue's publishing settings, kept in TProperties for every user.
class TestPublishingSettings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestCatalog> catalog;
    Connection connection;

private slots:
    void init() {
        catalog = std::make_unique<TestCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
        connection.Open(catalog->ConnectionString());
    }

    void cleanup() {
        // Closing first keeps the connection from outliving the catalogue it was opened on.
        connection.Close();
        catalog.reset();
    }

    // A new catalogue has none (each is named in a warning); what is written
    // reads back, trimmed, also through a new connection; an empty value
    // removes the setting.
    void writtenValuesReadBack() {
        QCOMPARE(PublishingSettings::Missing(PublishingSettings::Read(connection)).size(),
                 PublishingSettings::Items().size());

        // The surrounding spaces must be trimmed on the way in, as the read-back below expects.
        QCOMPARE(PublishingSettings::Write(connection, QStringLiteral("IdentifierNamespace"),
                                           QStringLiteral(" https://data.example.cz/katalog/ ")),
                 QString());
        QCOMPARE(PublishingSettings::Write(connection, QStringLiteral("OrganisationEmail"),
                                           QStringLiteral("gis@example.cz")),
                 QString());
        QCOMPARE(
            PublishingSettings::Write(connection, QStringLiteral("Conformity"), QStringLiteral("conformant")),
            QString());
        // A second write to Conformity replaces the first: it reads back as unknown and counts
        // once among the three settings written.
        QCOMPARE(
            PublishingSettings::Write(connection, QStringLiteral("Conformity"), QStringLiteral("unknown")),
            QString());

        // A separate connection shows that the values were stored in the catalogue and not only
        // held by the writing connection.
        Connection other;
        other.Open(catalog->ConnectionString());
        const QHash<QString, QString> values = PublishingSettings::Read(other);
        QCOMPARE(values.value(QStringLiteral("IdentifierNamespace")),
                 QStringLiteral("https://data.example.cz/katalog/"));
        QCOMPARE(values.value(QStringLiteral("OrganisationEmail")), QStringLiteral("gis@example.cz"));
        QCOMPARE(values.value(QStringLiteral("Conformity")), QStringLiteral("unknown"));
        // Three distinct settings were written, so exactly three fewer remain missing.
        QCOMPARE(PublishingSettings::Missing(values).size(), PublishingSettings::Items().size() - 3);

        QCOMPARE(PublishingSettings::Write(connection, QStringLiteral("OrganisationEmail"), QString()),
                 QString());
        // The removal is read through the other connection, so it too must have reached the
        // catalogue.
        QVERIFY(PublishingSettings::Read(other).value(QStringLiteral("OrganisationEmail")).isEmpty());
    }

    // A value that does not fit is refused with the reason, and nothing of
    // it reaches the catalogue.
    void unfitValuesAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown setting")
            << QStringLiteral("Colour") << QStringLiteral("modrá") << QStringLiteral("neexistuje");
        QTest::newRow("no e-mail") << QStringLiteral("MetadataContactEmail")
                                   << QStringLiteral("gis.example.cz")
                                   << QStringLiteral("není e-mailová adresa");
        QTest::newRow("unknown conformity")
            << QStringLiteral("Conformity") << QStringLiteral("ano") << QStringLiteral("musí být jedna z");
        // This is 256 characters, one more than the limit the reason names.
        QTest::newRow("too long") << QStringLiteral("Organisation") << QString(256, QLatin1Char('x'))
                                  << QStringLiteral("delší než 255");
    }
    void unfitValuesAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        const QString problem = PublishingSettings::Write(connection, name, value);
        QVERIFY2(problem.contains(reason), qPrintable(problem));
        // Counts every TProperties row whose name starts with Publish.; since each test begins on
        // a new catalogue, zero means the refused write stored nothing.
        QCOMPARE(connection
                     .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM TProperties WHERE Name LIKE ?"),
                                    {QStringLiteral("Publish.%")})
                     .toInt(),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestPublishingSettings)
#include "tst_publishingsettings.moc"
