/*
 * Tests the single-choice code-list copy, CDialOption, bound to one DS row the way a record binds
 * it to its joined row. init inserts DS row Record, with K_AK_CETN set to 4 and K_PRESNP_H left
 * NULL. It then opens a separate Connection and a Recordset over that row. Bound copies the master
 * with record_ as listener and sets the row as its data source, and the copy reads and writes the
 * field named after the list. Stored reads the DS column back through the application, so a test
 * sees what Update actually saved.
 */
#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "codelists/CDialOption.h"
#include "codelists/CDials.h"
#include "codelists/DialChangeListener.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestApplication.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The DS row id used by every test.
constexpr qint32 Record = 8001;

class RecordStub : public DialChangeListener {
public:
    // Keeps every notifying list in call order, so tests can count writes per list.
    void NotifyDialChange(ACDial* dial) override { Notified.append(dial); }
    QList<ACDial*> Notified;
};

} // namespace

// A single-choice copy bound to the DS row of one record, the way a record
// binds it to its joined row.
class TestDialOption : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestApplication> test_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Recordset> row_;
    RecordStub record_;

    // Finds the master by name; dynamic_cast yields nullptr if it is not a single-choice list.
    CDialOption* Master(const QString& name) const {
        return dynamic_cast<CDialOption*>(test_->Application().Dials()->Item(name).get());
    }

    // Binding happens on setDataSource; the data field defaults to the list's name, as
    // readsTheStoredCode checks.
    std::shared_ptr<CDialOption> Bound(const QString& name) {
        auto copy = std::make_shared<CDialOption>();
        if (!copy->InitCopy(Master(name), &record_))
            return nullptr;
        copy->setDataSource(row_.get());
        return copy;
    }

    QVariant Stored(const QString& column) const {
        const QVariantList values =
            test_->Column(QStringLiteral("SELECT %1 FROM DS WHERE ID = %2").arg(column).arg(Record));
        return values.value(0);
    }

private slots:
    void init() {
        mGlobFc::SetShowError(false);
        record_.Notified.clear();
        test_ = std::make_unique<TestApplication>();
        QVERIFY2(test_->IsValid(), qPrintable(test_->ErrorText()));
        QVERIFY(test_->Start());
        // K_PRESNP_H stays NULL and K_AK_CETN holds 4, the two cases readsTheStoredCode covers.
        test_->Execute(QStringLiteral("INSERT INTO DS (ID, K_TYP_DS, K_AK_CETN) VALUES (?, 1, 4)"), {Record});
        connection_ = std::make_unique<Connection>();
        connection_->Open(test_->Catalog().ConnectionString());
        row_ = std::make_unique<Recordset>();
        // Opened on the test's own connection with optimistic locking. This is the row the copies
        // read from and that Update writes through.
        row_->Open(QStringLiteral("SELECT * FROM DS WHERE ID = %1").arg(Record), connection_.get(),
                   adOpenStatic, adLockOptimistic);
    }

    void cleanup() {
        // The row is released before the connection it was opened on, and both before the
        // application.
        row_.reset();
        connection_.reset();
        test_.reset();
    }

    void readsTheStoredCode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("selected");
        // A NULL field reads as code "0" and counts as no choice.
        QTest::newRow("null reads as 0") << "K_PRESNP_H"
                                         << "0" << false;
        QTest::newRow("stored code") << "K_AK_CETN"
                                     << "4" << true;
    }

    void readsTheStoredCode() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(bool, selected);
        auto list = Bound(name);
        QVERIFY(list);
        QCOMPARE(list->DataField(), name);
        QCOMPARE(list->OptionValue(), expected);
        QCOMPARE(list->IsSelect(), selected);
        // Binding only reads: State stays false and the record is not notified.
        QVERIFY(!list->State());
        QVERIFY(record_.Notified.isEmpty());
    }

    void everyWriteNotifiesEvenTheSameCode() {
        auto list = Bound("K_PRESNP_H");
        QSignalSpy willChange(list.get(), &CDialOption::WillChange);
        list->setOptionValue("3");
        // Writing the same code again still raises WillChange and notifies the record a second
        // time.
        list->setOptionValue("3");
        QCOMPARE(willChange.count(), 2);
        QCOMPARE(record_.Notified, QList<ACDial*>({list.get(), list.get()}));
        QVERIFY(list->State());
        QVERIFY(list->IsSelect());
    }

    void updateWritesOnlyAWrittenCode() {
        auto list = Bound("K_PRESNP_H");
        // With no code written since binding, Update succeeds and leaves the field NULL.
        QVERIFY(list->Update()); // never written: nothing to store
        QVERIFY(Stored("K_PRESNP_H").isNull());

        list->setOptionValue("3");
        QVERIFY(list->Update());
        QCOMPARE(Stored("K_PRESNP_H").toInt(), 3);
    }

    void updateOffTheRowReturnsFalse() {
        auto list = Bound("K_PRESNP_H");
        QSignalSpy cancelChange(list.get(), &CDialOption::CancelChange);
        list->setOptionValue("3");
        // Moves the record set past its only row, so the copy has no current row to write to.
        row_->MoveNext();
        QVERIFY(row_->IsEOF());

        QVERIFY(!list->Update());
        // Off the row, CancelUpdate neither emits CancelChange nor rereads the field, so the
        // pending "3" remains.
        list->CancelUpdate();

        QVERIFY(Stored("K_PRESNP_H").isNull());
        QCOMPARE(cancelChange.count(), 0);
        QCOMPARE(list->OptionValue(), QStringLiteral("3"));
    }

    void removeThenUpdateWritesNothing() {
        auto list = Bound("K_PRESNP_H");
        list->setOptionValue("3");
        qint32 id = Record;
        // Remove clears State, so the following Update has nothing to write and the column stays
        // NULL.
        QVERIFY(list->Remove(id));
        QVERIFY(!list->State());
        QVERIFY(list->Update());
        QVERIFY(Stored("K_PRESNP_H").isNull());
    }

    void cancelUpdateReadsTheFieldAgain() {
        auto list = Bound("K_AK_CETN");
        QSignalSpy cancelChange(list.get(), &CDialOption::CancelChange);
        list->setOptionValue("2");
        // Rereads the bound field, which brings back the stored 4 and emits CancelChange once.
        list->CancelUpdate();
        QCOMPARE(list->OptionValue(), QStringLiteral("4"));
        QCOMPARE(cancelChange.count(), 1);
    }

    void bindingToAMissingFieldIsReported_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // Expected start of the binding error; with an empty field name a second line is appended.
        const QString text = QStringLiteral("Číselník 'K_PRESNP_H' se nezdařilo svázat s datovým zdrojem!");
        QTest::newRow("unknown field") << "NEEXISTUJE" << text;
        QTest::newRow("no field") << "" << text + "\r\nNení uvedena datová položka.";
    }

    void bindingToAMissingFieldIsReported() {
        QFETCH(QString, field);
        QFETCH(QString, message);
        // Turned on so the binding error reaches the dialog host.
        mGlobFc::SetShowError(true);
        auto list = Bound("K_PRESNP_H");
        list->setOptionValue("3");
        list->setDataField(field);
        ScriptedDialogHost host;

        // Rebinding fails on the field, yet the data source is still set and the pending code is
        // kept.
        list->setDataSource(row_.get());

        QCOMPARE(list->DataSource(), row_.get());
        QCOMPARE(list->OptionValue(), QStringLiteral("3"));
        QCOMPARE(host.Messages().size(), 1);
        // More text follows the two blank lines, so only the start is compared.
        QVERIFY(host.Messages()[0].Text.startsWith(message + "\r\n\r\n"));
    }

    void itemListHoldsTheQueryColumns() {
        auto list = Bound("K_PRESNP_H");
        auto items = list->ItemList();
        QVERIFY(items);
        QCOMPARE(items->Fields().Count(), 2);
        QCOMPARE(items->Fields().Item(0).Name(), QStringLiteral("ID"));
        QCOMPARE(items->Fields().Item(1).Name(), QStringLiteral("DESCRIPTION"));
        // The item list starts on item 0.
        QCOMPARE(items->Value(QStringLiteral("ID")).toInt(), 0); // single-choice lists keep item 0
        // One item for each code in C_PRESNH.
        QCOMPARE(items->RecordCount(),
                 test_->Column(QStringLiteral("SELECT K_PRESN_H FROM C_PRESNH")).size());
    }

    void copyOfAMasterNotReadyFailsSilently() {
        CDialOption master;
        // Without an application Init fails, so the copy below must refuse this master without
        // showing a dialog.
        QVERIFY(!master.Init(nullptr, 1));
        ScriptedDialogHost host;
        CDialOption copy;
        QVERIFY(!copy.InitCopy(&master, &record_));
        QCOMPARE(copy.Status(), qint32(CDialOption::Initialising));
        QVERIFY(host.ShownDialogs.isEmpty());
    }
};

QTEST_MAIN(TestDialOption)
#include "tst_dialoption.moc"
