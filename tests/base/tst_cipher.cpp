/*
 * Tests a runtime random generator and the XCCipher code stretching, with CSetting's CryptText and
 * EnCryptText that store text through them. init resets the generator before each test, so every
 * test reads the same sequence from its start. Stretch turns any bytes into codes within 59..122
 * and Shrink turns them back; the vectors fix exact outputs, and the other tests check lengths,
 * range, bounds on damaged input and round trips.
 */
#include "base/RuntimeRandom.h"
#include "base/XCCipher.h"
#include "sysdb/CSetting.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Each int is cut to a char, so 255 becomes the byte 0xFF.
QByteArray Codes(std::initializer_list<int> values) {
    QByteArray codes;
    for (int value : values)
        codes.append(static_cast<char>(value));
    return codes;
}

// Stretch works in place on the cipher's codes; the result is read back with Codes().
QByteArray Stretched(const QByteArray& input) {
    XCCipher cipher;
    cipher.setCodes(input);
    cipher.Stretch();
    return cipher.Codes();
}

QByteArray Shrunk(const QByteArray& input) {
    XCCipher cipher;
    cipher.setCodes(input);
    cipher.Shrink();
    return cipher.Codes();
}

} // namespace

class TestCipher : public QObject {
    Q_OBJECT

private slots:
    void init() { RuntimeRandom::Reset(); }

    // The first draws after Reset must equal these floats; QCOMPARE on floats allows only a tiny
    // relative difference.
    void generatorReproducesPublishedDraws() {
        const float expected[] = {0.7055475f, 0.533424f, 0.5795186f, 0.2895625f, 0.301948f};
        for (float value : expected)
            QCOMPARE(RuntimeRandom::Draw(), value);
    }

    void generatorNegativeArgumentAndReseed() {
        // A negative argument sets a new state and gives a value; zero and negative zero return
        // the last value again and leave the state as it was.
        QCOMPARE(RuntimeRandom::Draw(-1.0f), 0.2240070f);
        QCOMPARE(RuntimeRandom::State(), 0x395886u);
        QCOMPARE(RuntimeRandom::Draw(0.0f), 0.2240070f);
        QCOMPARE(RuntimeRandom::Draw(-0.0f), 0.2240070f);
        QCOMPARE(RuntimeRandom::State(), 0x395886u);

        // Reseed sets a known state, and the draws that follow from it are fixed.
        RuntimeRandom::Reseed(1);
        QCOMPARE(RuntimeRandom::State(), 0x3FF086u);
        QCOMPARE(RuntimeRandom::Draw(), 0.3335753f);
        QCOMPARE(RuntimeRandom::Draw(), 0.06816387f);
        QCOMPARE(RuntimeRandom::Draw(), 0.5938293f);

        // A negative fraction is accepted as well and gives a fixed value.
        QCOMPARE(RuntimeRandom::Draw(-79.4f), 0.828889251f);
    }

    void drawTimes256IsTheStateHighByte() {
        // Each draw's top eight bits equal the state shifted right by 16; e.g. state 0x395886
        // gives 0x39 = 57, and 0.2240070 * 256 = 57.35 floors to 57.
        for (int i = 0; i < 1000; ++i) {
            const float value = RuntimeRandom::Draw();
            QCOMPARE(static_cast<quint32>(std::floor(static_cast<double>(value) * 256.0)),
                     RuntimeRandom::State() >> 16);
        }
    }

    void stretchVectors_data() {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("stored");
        // Three bytes are stored as four codes and one byte as two, while empty input stays empty.
        QTest::newRow("three codes") << Codes({255, 0, 64}) << Codes({122, 59, 59, 108});
        QTest::newRow("one code") << Codes({200}) << Codes({67, 107});
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void stretchVectors() {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, stored);
        QCOMPARE(Stretched(plain), stored);
        QCOMPARE(Shrunk(stored), plain);
    }

    void stretchLengthsAndRange() {
        // Length n is stored in n + ceil(n/3) codes, so there is one extra code for each group of
        // three bytes that is started: 4 gives 6 and 7 gives 10.
        const int expectedLengths[] = {0, 2, 3, 4, 6, 7, 8, 10};
        for (int length = 0; length < 8; ++length) {
            const QByteArray stored = Stretched(QByteArray(length, '\xff'));
            QCOMPARE(stored.size(), expectedLengths[length]);
            for (char code : stored)
                QVERIFY(static_cast<uchar>(code) >= 59 && static_cast<uchar>(code) <= 122);
        }
    }

    void shrinkStaysInsideAnyInput() {
        // Whatever a damaged store holds, Shrink only reads its input; the
        // sanitizers catch any access outside it.
        QRandomGenerator random(7);
        for (int length = 0; length < 64; ++length) {
            QByteArray garbage(length, '\0');
            for (char& code : garbage)
                code = static_cast<char>(random.bounded(256));
            const QByteArray result = Shrunk(garbage);
            // The fixed seed makes the garbage repeatable. Shrink gives (L-1) - (L-1)/4 bytes for
            // L > 0; e.g. 10 codes give 9 - 2 = 7, the inverse of 7 bytes stretched to 10.
            QCOMPARE(result.size(), length == 0 ? 0 : (length - 1) - (length - 1) / 4);
        }
    }

    void roundTripOverArbitraryBytes() {
        CSetting setting;
        QRandomGenerator random(11);
        for (int round = 0; round < 200; ++round) {
            // Zero to 39 bytes, each of any value, are made into a QString through cipher.text()
            // and stored with CryptText.
            QByteArray plain(random.bounded(40), '\0');
            for (char& code : plain)
                code = static_cast<char>(random.bounded(256));
            XCCipher cipher;
            cipher.setCodes(plain);
            const QString text = cipher.text();
            const QString stored = setting.CryptText(text);
            for (QChar character : stored)
                QVERIFY(character.unicode() >= 59 && character.unicode() <= 122);
            QCOMPARE(setting.EnCryptText(stored), text);
        }
    }

    void czechTextRoundTripsAndIsDeterministic() {
        CSetting setting;
        const QString password = QStringLiteral("Žluťoučký kůň 123");
        const QString stored = setting.CryptText(password);
        // A call with other text in between must not change the result, so CryptText does not
        // depend on state left by earlier calls; non-Latin-1 letters survive the round trip.
        setting.CryptText(QStringLiteral("something else in between"));
        QCOMPARE(setting.CryptText(password), stored);
        QCOMPARE(setting.EnCryptText(stored), password);
        QCOMPARE(setting.CryptText(QString()), QString());
        QCOMPARE(setting.EnCryptText(QString()), QString());
    }
};

// The cipher needs no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
