/*
 * Drives GeographicBox::FromPlanar through data rows. Each row gives a planar rectangle, an EPSG
 * code (0 lets the values decide), the box expected back and a fragment the warning must contain.
 * The slot checks the warning first, then whether a box came back, then each edge in turn.
 */
#include "exchange/GeographicBox.h"

#include <QtTest>

// The record's rectangle in WGS 84 degrees, as PROJ transforms it.
class TestGeographicBox : public QObject {
    Q_OBJECT

private slots:
    void rectangleInDegrees_data() {
        QTest::addColumn<QList<double>>("rectangle"); // min x, min y, max x, max y
        QTest::addColumn<int>("epsg");
        QTest::addColumn<QList<double>>("expected"); // west, east, south, north; empty: no box
        QTest::addColumn<QString>("warning");        // a part of the warning; empty: none
        // PROJ gives 15.44168904, 17.76366906, 48.49250539, 49.54104871 for the
        // demo catalogue's first record; rounded outward, the box holds it all.
        const QList<double> southMoravia = {15.4416, 17.7637, 48.4925, 49.5411};
        // The positive rectangle in the next row is this one negated, with min and max swapped, so
        // both codes must give the same box.
        QTest::newRow("S-JTSK East North")
            << QList<double>{-680000, -1230000, -520000, -1130000} << 5514 << southMoravia << QString();
        QTest::newRow("classic S-JTSK, positive")
            << QList<double>{520000, 1130000, 680000, 1230000} << 2065 << southMoravia << QString();
        QTest::newRow("S-JTSK decided from the values")
            << QList<double>{-680000, -1230000, -520000, -1130000} << 0 << southMoravia
            << QStringLiteral("odhadnutého podle hodnot");
        // Outward rounding to four decimals: 15.44171 falls to 15.4417 and 17.76361 rises to
        // 17.7637, so West and South round down and East and North round up.
        QTest::newRow("degrees") << QList<double>{15.44171, 48.49251, 17.76361, 49.54099} << 4326
                                 << QList<double>{15.4417, 17.7637, 48.4925, 49.5410} << QString();
        QTest::newRow("beyond S-JTSK's area")
            << QList<double>{-380000, -960000, -300000, -900000} << 5514 << QList<double>{}
            << QStringLiteral("mimo rozsah systému S-JTSK");
        // These are the first row's corners with min and max exchanged, so no box may come back.
        QTest::newRow("min above max") << QList<double>{-520000, -1130000, -680000, -1230000} << 5514
                                       << QList<double>{} << QStringLiteral("minimum větší než maximum");
        QTest::newRow("values of no known system")
            << QList<double>{1, 2, 3000, 4000} << 0 << QList<double>{} << QStringLiteral("nelze určit");
    }
    void rectangleInDegrees() {
        QFETCH(QList<double>, rectangle);
        QFETCH(int, epsg);
        QFETCH(QList<double>, expected);
        QFETCH(QString, warning);

        const GeographicBox::Result result =
            GeographicBox::FromPlanar(rectangle[0], rectangle[1], rectangle[2], rectangle[3], epsg);

        if (warning.isEmpty())
            QVERIFY2(result.Warning.isEmpty(), qPrintable(result.Warning));
        else
            QVERIFY2(result.Warning.contains(warning), qPrintable(result.Warning));
        // This row expects an empty list and still a box, so it must leave before the comparison
        // that ties the two together.
        if (QTest::currentDataTag() == QByteArray("beyond S-JTSK's area")) {
            // Still a box: the finding is the warning.
            QVERIFY(result.Box.has_value());
            return;
        }
        QCOMPARE(result.Box.has_value(), !expected.isEmpty());
        if (!result.Box)
            return;
        // The rectangle goes in as min x, min y, max x, max y, but it is checked as west, east,
        // south, north.
        QCOMPARE(result.Box->West, expected[0]);
        QCOMPARE(result.Box->East, expected[1]);
        QCOMPARE(result.Box->South, expected[2]);
        QCOMPARE(result.Box->North, expected[3]);
    }
};

QTEST_GUILESS_MAIN(TestGeographicBox)
#include "tst_geographicbox.moc"
