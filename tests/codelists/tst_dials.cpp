/*
 * Tests CDials, the application's collection of master code lists built by TestApplication::Start.
 * It checks the build order and count, and lookup by position or by name. Lookup by position
 * starts at 1, lookup by name ignores letter case, and an unknown name or position throws
 * std::out_of_range. It also covers rebuilding through Init(nullptr), which raises ChangeInit
 * before and after, and a failing list that stops the build and leaves the application in
 * CodeListsInvalid.
 */
#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "codelists/ACDial.h"
#include "codelists/CDials.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestApplication.h"

#include <QtTest>
#include <stdexcept>

namespace {

// The fourteen lists in build order; K_POUZ, the fourth, is the one that fails once C_PODM is
// dropped.
const QStringList CatalogueOrder = {"K_JAZYK",   "K_ZNAKS",   "K_DUVOD",   "K_POUZ",     "FORMAT",
                                    "K_PSCHEMA", "K_PODKLAD", "K_REF",     "K_REF_VYSK", "K_REF_NEPR",
                                    "CZKS",      "K_AK_CETN", "K_JAZYK_M", "K_PRESNP_H"};

// Collects list names in the collection's iteration order.
QStringList NamesOf(const CDials& dials) {
    QStringList names;
    for (const auto& list : dials)
        names.append(list->Name());
    return names;
}

// Expected start of the initialisation error, naming the list and the catalogue path.
QString InitFailedText(const QString& name, const QString& path) {
    return QStringLiteral("Číselník '%1' se nezdařilo inicializovat!\r\n\r\nDatabáze... \r\n%2\r\n"
                          "je pravděpodobně poškozená.")
        .arg(name, path);
}

} // namespace

class TestDials : public QObject {
    Q_OBJECT

private slots:
    void init() { mGlobFc::SetShowError(false); }

    void buildsEveryListInCatalogueOrder() {
        TestApplication test;
        QVERIFY2(test.IsValid(), qPrintable(test.ErrorText()));
        QVERIFY(test.Start());
        const CDials& dials = *test.Application().Dials();

        QCOMPARE(dials.Count(), 14);
        QCOMPARE(dials.BuildState(), qint32(CDials::Built));
        QCOMPARE(NamesOf(dials), CatalogueOrder);
        // Positions start at 1: position 1 is K_JAZYK, 11 is CZKS and 12 is K_AK_CETN.
        QCOMPARE(dials.Item(1)->Name(), QStringLiteral("K_JAZYK"));
        QCOMPARE(dials.Item(12)->Name(), QStringLiteral("K_AK_CETN"));
        QCOMPARE(dials.Item(QStringLiteral("CZKS"))->TypeObject(), ACDial::MultiChoice);
        QCOMPARE(dials.Item(QStringLiteral("K_PRESNP_H"))->TypeObject(), ACDial::SingleChoice);
        // Name lookup ignores letter case and returns the same shared master as lookup by
        // position.
        QCOMPARE(dials.Item(QStringLiteral("czks")), dials.Item(11));
    }

    void unknownNameOrPositionReachesTheCaller() {
        TestApplication test;
        QVERIFY(test.Start());
        const CDials& dials = *test.Application().Dials();
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, dials.Item(QStringLiteral("K_NEZNAMY")));
        // Valid positions run from 1 to 14, so 0 and 15 both throw.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, dials.Item(0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, dials.Item(15));
    }

    void rebuildWithoutApplicationReusesTheKeptOne() {
        TestApplication test;
        QVERIFY(test.Start());
        CDials& dials = *test.Application().Dials();
        const auto before = dials.Item(1);
        QList<bool> raised;
        connect(
            &dials, &CDials::ChangeInit, this, [&](bool& NewInit) { raised.append(NewInit); },
            Qt::DirectConnection);

        // Passing nullptr rebuilds on the application the collection already keeps.
        QVERIFY(dials.Init(nullptr));

        // ChangeInit is raised with false first and with true after the rebuild completes.
        QCOMPARE(raised, QList<bool>({false, true}));
        QCOMPARE(dials.Count(), 14);
        QVERIFY(dials.Item(1) != before);                    // fresh masters replace the old ones
        // The old master survives through the shared pointer held here.
        QCOMPARE(before->Name(), QStringLiteral("K_JAZYK")); // whoever still holds one keeps it
    }

    void failingFourthListStopsTheBuild() {
        TestApplication test;
        QVERIFY(test.Start());
        // With C_PODM gone, K_POUZ cannot load.
        test.Execute(QStringLiteral("DROP TABLE C_PODM"));
        CDials& dials = *test.Application().Dials();
        QList<bool> raised;
        connect(
            &dials, &CDials::ChangeInit, this, [&](bool& NewInit) { raised.append(NewInit); },
            Qt::DirectConnection);
        ScriptedDialogHost host;

        QVERIFY(!dials.Init(nullptr));

        // The three lists built before K_POUZ stay, and the state remains Building.
        QCOMPARE(dials.Count(), 3);
        QCOMPARE(NamesOf(dials), CatalogueOrder.mid(0, 3));
        QCOMPARE(dials.BuildState(), qint32(CDials::Building));
        // Only the opening ChangeInit is raised; the closing one with true never comes.
        QCOMPARE(raised, QList<bool>({false}));
        QCOMPARE(host.Messages().size(), 1);
        QVERIFY(host.Messages()[0].Text.startsWith(InitFailedText("K_POUZ", test.Catalog().Path())));
        QCOMPARE(host.Messages()[0].IconShown, DialogHost::Icon::Critical);
    }

    void startUpEndsWithStatus3WhenAListCannotLoad() {
        TestApplication test;
        test.Execute(QStringLiteral("DROP TABLE C_PODM"));
        ScriptedDialogHost host;

        QVERIFY(!test.Start());

        // The failed build leaves the application in CodeListsInvalid.
        QCOMPARE(test.Application().Status(), qint32(CApplication::CodeListsInvalid));
        QCOMPARE(test.Application().Dials()->Count(), 3);
        // A failed start turns error display back on.
        QVERIFY(mGlobFc::ShowError()); // the message must not hide behind the splash
        QCOMPARE(host.Messages().size(), 1);
        QVERIFY(host.Messages()[0].Text.startsWith(InitFailedText("K_POUZ", test.Catalog().Path())));
    }
};

QTEST_MAIN(TestDials)
#include "tst_dials.moc"
