/*
 * Checks the message helpers of mGlobFc and its small integer helpers. ScriptedDialogHost records
 * each dialog instead of showing it, so a test can read its text, title, icon and buttons. The
 * show-error switch is shared state, and cleanup turns it off so that it does not carry into the
 * next test.
 */
#include "base/mGlobFc.h"
#include "support/ScriptedDialogHost.h"

#include <QtTest>

using namespace mGlobFc;

class TestGlobFc : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetShowError(false); }

    void messagesStaySilentUntilSwitchedOn() {
        ScriptedDialogHost host;
        // While messages are off, neither a warning nor an error with a number reaches the host.
        ShowWarning(QStringLiteral("Neplatné heslo!"), QStringLiteral("Chybný vstup..."));
        ReportError({3021, QStringLiteral("popis")}, QStringLiteral("text"));
        QVERIFY(host.ShownDialogs.isEmpty());

        SetShowError(true);
        ShowWarning(QStringLiteral("Neplatné heslo!"), QStringLiteral("Chybný vstup..."));
        QCOMPARE(host.ShownDialogs.size(), 1);
        QCOMPARE(host.ShownDialogs[0].Text, QStringLiteral("Neplatné heslo!"));
        QCOMPARE(host.ShownDialogs[0].Title, QStringLiteral("Chybný vstup..."));
        QCOMPARE(host.ShownDialogs[0].IconShown, DialogHost::Icon::Exclamation);
        QCOMPARE(host.ShownDialogs[0].ButtonsShown, DialogHost::Buttons::OK);
    }

    void reportErrorShowsNumberTitleAndSystemDescription() {
        ScriptedDialogHost host;
        SetShowError(true);
        // The title carries the error number, and the text adds the system description after a
        // blank CRLF line.
        ReportError({3021, QStringLiteral("Není aktuální záznam.")},
                    QStringLiteral("Nový záznam se nepodařilo vytvořit!"));
        QCOMPARE(host.ShownDialogs.size(), 1);
        QCOMPARE(host.ShownDialogs[0].Title, QStringLiteral("Chyba č. 3021"));
        QCOMPARE(host.ShownDialogs[0].Text,
                 QStringLiteral("Nový záznam se nepodařilo vytvořit!\r\n\r\n"
                                "Systémový popis výjimky:\r\nNení aktuální záznam."));
        QCOMPARE(host.ShownDialogs[0].IconShown, DialogHost::Icon::Critical);
    }

    void reportErrorWithoutPendingErrorShowsNothing() {
        ScriptedDialogHost host;
        SetShowError(true);
        // A default error value counts as no pending error, so nothing is shown even while
        // messages are on.
        ReportError({}, QStringLiteral("text"));
        QVERIFY(host.ShownDialogs.isEmpty());
    }

    void integerHelpers_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("minOf");
        QTest::addColumn<int>("maxOf");
        QTest::addColumn<int>("nonNegativeA");
        QTest::newRow("mixed signs") << 3 << -2 << -2 << 3 << 3;
        QTest::newRow("equal") << 7 << 7 << 7 << 7 << 7;
        QTest::newRow("negative") << -5 << -1 << -5 << -1 << 0;
        // The extremes must work too: NonNegative turns INT_MIN into 0, as it does any negative
        // value.
        QTest::newRow("limits") << INT_MIN << INT_MAX << INT_MIN << INT_MAX << 0;
    }

    void integerHelpers() {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, minOf);
        QFETCH(int, maxOf);
        QFETCH(int, nonNegativeA);
        QCOMPARE(MinOf(a, b), minOf);
        QCOMPARE(MaxOf(a, b), maxOf);
        QCOMPARE(NonNegative(a), nonNegativeA);
    }
};

QTEST_MAIN(TestGlobFc)
#include "tst_mglobfc.moc"
