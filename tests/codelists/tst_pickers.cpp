/*
 * Tests the two code-list pickers over real list copies. ucDial lays items out as check or radio
 * buttons in columns, and ucDialmin shows either a list widget or a drop-down. Start seeds C_DUVOD
 * with n items whose texts all have the same length, then starts the application. Checks and
 * Options build multi-choice and single-choice copies. TwoColumnsSevenRows sizes a full picker so
 * that two columns of seven rows fit. Sizes are given in twips and converted through Twips.
 * Expected positions use 255 twips per row, and the viewport is the control height less 350 twips.
 */
#include "app/CApplication.h"
#include "base/Twips.h"
#include "base/mGlobFc.h"
#include "codelists/CDialCheck.h"
#include "codelists/CDialOption.h"
#include "codelists/CDials.h"
#include "codelists/DialChangeListener.h"
#include "codelists/ucDial.h"
#include "codelists/ucDialmin.h"
#include "db/Recordset.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

namespace {

// Record id the multi-choice copies are assigned to.
constexpr qint32 Record = 7001;

class RecordStub : public DialChangeListener {
public:
    // Only counts notifications; which list sent them does not matter here.
    void NotifyDialChange(ACDial*) override { ++Notified; }
    int Notified = 0;
};

// Sizes a control in twips (whole pixels).
void ResizeTwips(QWidget* widget, qint32 width, qint32 height) {
    widget->resize(Twips::ToPixels(width), Twips::ToPixels(height));
}

} // namespace

// The two code-list pickers over real list copies: the column arrangement of
// the full picker, binding, refreshing after a save or cancel, locking; the
// compact picker's columns and its drop-down list.
class TestPickers : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedDialogHost> host_;
    std::unique_ptr<TestApplication> test_;
    RecordStub record_;

    // Starts on a catalogue whose reason-of-creation list holds n items of one text length.
    void Start(int items) {
        test_ = std::make_unique<TestApplication>();
        QVERIFY2(test_->IsValid(), qPrintable(test_->ErrorText()));
        test_->Execute(QStringLiteral("DELETE FROM C_DUVOD"));
        for (int i = 1; i <= items; ++i)
            test_->Execute(QStringLiteral("INSERT INTO C_DUVOD (K_DUVOD, POPIS) VALUES (?, ?)"),
                           {i, QStringLiteral("Položka %1").arg(i, 2, 10, QLatin1Char('0'))});
        QVERIFY(test_->Start());
    }

    std::shared_ptr<CDialCheck> Checks(const QString& name = QStringLiteral("K_DUVOD")) {
        auto copy = std::make_shared<CDialCheck>();
        auto* master = dynamic_cast<CDialCheck*>(test_->Application().Dials()->Item(name).get());
        if (!copy->InitCopy(master, &record_) || !copy->Assignment(Record))
            return nullptr;
        return copy;
    }

    // A single-choice copy over a one-row record set holding the code.
    std::shared_ptr<CDialOption> Options(Recordset& row, const QVariant& code) {
        // Builds a disconnected one-row record set with a single K_AK_CETN column holding the
        // code, then binds a copy of the K_AK_CETN master to it.
        row.Fields().Append(QStringLiteral("K_AK_CETN"), adInteger);
        row.Open();
        row.AddNew();
        row.setValue(QStringLiteral("K_AK_CETN"), code);
        row.Update();
        auto copy = std::make_shared<CDialOption>();
        auto* master =
            dynamic_cast<CDialOption*>(test_->Application().Dials()->Item(QStringLiteral("K_AK_CETN")).get());
        if (!copy->InitCopy(master, &record_))
            return nullptr;
        copy->setDataSource(&row);
        return copy;
    }

    // A shown picker bound to the list, 2.5 items wide and seven rows high.
    std::unique_ptr<ucDial> TwoColumnsSevenRows(const std::shared_ptr<ACDial>& list) {
        // Starts wide and shown, so the picker lays out its items, then narrows to 200 twips
        // beyond two and a half item widths. Only two whole columns fit, and a height of 2150
        // twips leaves 1800 twips, which is seven 255-twip rows.
        auto picker = std::make_unique<ucDial>();
        ResizeTwips(picker.get(), 6000, 2150);
        picker->show();
        picker->setDial(list);
        ResizeTwips(picker.get(), 200 + picker->ItemWidth() * 5 / 2, 2150);
        return picker;
    }

private slots:
    void init() {
        mGlobFc::SetShowError(true);
        host_ = std::make_unique<ScriptedDialogHost>();
        record_.Notified = 0;
    }

    void cleanup() {
        test_.reset();
        host_.reset();
    }

    void arrangesInColumns_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<bool>("scrollBar");
        // With 10 items the first column takes all 7 visible rows and the rest go to the second.
        // With 30 or 31 items the two columns split them, the first taking the odd one, and the
        // frame outgrows the viewport.
        QTest::newRow("10 fill the visible rows") << 10 << 7 << false;
        QTest::newRow("30 split evenly") << 30 << 15 << true;
        QTest::newRow("31 first column longer") << 31 << 16 << true;
    }

    void arrangesInColumns() {
        QFETCH(int, items);
        QFETCH(int, firstColumn);
        QFETCH(bool, scrollBar);
        Start(items);
        const auto list = Checks();
        QVERIFY(list);
        const auto picker = TwoColumnsSevenRows(list);

        QCOMPARE(picker->Columns(), 2);
        QCOMPARE(picker->VisibleRows(), 7);
        const QList<QAbstractButton*> boxes = picker->Items();
        QCOMPARE(boxes.size(), items);
        // Filled column by column: the first column's last item, then the
        // second column from the top.
        QCOMPARE(boxes[firstColumn - 1]->pos(), QPoint(0, Twips::ToPixels(255 * (firstColumn - 1))));
        // The second column starts one item width to the right, at the top.
        QCOMPARE(boxes[firstColumn]->pos(), QPoint(Twips::ToPixels(picker->ItemWidth()), 0));
        QCOMPARE(boxes.last()->text(), QStringLiteral("Položka %1").arg(items, 2, 10, QLatin1Char('0')));
        // The frame is as tall as the first column's rows plus 10 twips.
        QCOMPARE(picker->FrameHeight(), 255 * firstColumn + 10);
        QCOMPARE(picker->ScrollBarShown(), scrollBar);
        // The height goes through pixels and back, so it carries the same rounding the picker
        // sees.
        const qint32 viewport = Twips::FromPixels(Twips::ToPixels(2150)) - 350;
        if (scrollBar) {
            // The maximum is negative here, because the frame, for example 3835 twips for 15 rows,
            // is taller than the viewport.
            QCOMPARE(picker->ScrollMax(), viewport - picker->FrameHeight());
            QCOMPARE(picker->ScrollLargeStep(), viewport);
            // Scrolling to the end moves the frame up by the whole difference.
            picker->ScrollBar()->setValue(picker->ScrollBar()->maximum());
            // At the maximum the frame's top sits at that negative offset, so its last rows come
            // into view.
            QCOMPARE(picker->FrameTop(), picker->ScrollMax());
        }
    }

    void narrowAndTinyControls() {
        Start(10);
        const auto list = Checks();
        auto picker = std::make_unique<ucDial>();
        picker->show();
        // Smaller than its margins: an empty frame, nothing arranged.
        ResizeTwips(picker.get(), 150, 300);
        // Items are created even when no column fits, but all stay hidden.
        picker->setDial(list);
        QCOMPARE(picker->Items().size(), 10);
        QCOMPARE(picker->Columns(), 0);
        for (QAbstractButton* box : picker->Items())
            QVERIFY(!box->isVisible());
        // Narrower than one item: still one column.
        ResizeTwips(picker.get(), 600, 2150);
        QCOMPARE(picker->Columns(), 1);
        QVERIFY(picker->Items().last()->isVisible());
    }

    void clicksWriteAndSaveAndCancelRefresh() {
        Start(10);
        const auto list = Checks();
        const auto picker = TwoColumnsSevenRows(list);
        QAbstractButton* third = picker->Items()[2];

        // Clicks near the left edge, where the box itself is.
        QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(4, third->height() / 2));
        QVERIFY(list->CheckValue(QStringLiteral("3")));
        QCOMPARE(record_.Notified, 1);

        // Cancelling unticks the box as well as the list's mark, so the picker follows the list.
        list->CancelUpdate();
        QVERIFY(!third->isChecked());
        QVERIFY(!list->CheckValue(QStringLiteral("3")));

        QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(4, third->height() / 2));
        // Once saved, the tick is what is stored, so the next cancel keeps it.
        QVERIFY(list->Update());
        QVERIFY(third->isChecked());
        // What is stored now comes back after a cancel.
        list->CancelUpdate();
        QVERIFY(third->isChecked());
    }

    void lockedPickerIsInert() {
        Start(30);
        const auto list = Checks();
        const auto picker = TwoColumnsSevenRows(list);
        picker->setLocked(true);
        QVERIFY(picker->Locked());
        // The persisted Locked property still reads false after setLocked(true).
        QCOMPARE(picker->WriteProperties().value(QStringLiteral("Locked")).toBool(), false);
        QAbstractButton* first = picker->Items().first();
        // The click neither ticks the box nor writes to the list, the scroll bar is disabled and
        // the record is not notified.
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(4, first->height() / 2));
        QVERIFY(!first->isChecked());
        QVERIFY(!list->CheckValue(QStringLiteral("1")));
        QVERIFY(!picker->ScrollBar()->isEnabled());
        QCOMPARE(record_.Notified, 0);
    }

    void bindingTheOtherKindUnloadsItems() {
        Start(10);
        Recordset row;
        const auto options = Options(row, 2);
        QVERIFY(options);
        auto picker = TwoColumnsSevenRows(Checks());
        QCOMPARE(picker->Items().size(), 10);

        // Binding a single-choice list replaces the ten check boxes with radio buttons for the new
        // list's items.
        picker->setDial(options);
        const QList<QAbstractButton*> buttons = picker->Items();
        QVERIFY(!buttons.isEmpty());
        for (QAbstractButton* button : buttons)
            QVERIFY(button->inherits("QRadioButton"));
        // The stored code (2, the third item) is chosen; picking another writes
        // it to the list, and a cancel chooses the stored one again.
        QVERIFY(buttons[2]->isChecked());
        // Choosing the first item writes its code, "0", to the list.
        QTest::mouseClick(buttons[0], Qt::LeftButton, {}, QPoint(4, buttons[0]->height() / 2));
        QCOMPARE(options->OptionValue(), QStringLiteral("0"));
        QVERIFY(!buttons[2]->isChecked());
        options->CancelUpdate();
        QVERIFY(buttons[2]->isChecked());
    }

    void persistedPropertiesIgnoreLetterCase() {
        ucDial picker;
        QCOMPARE(picker.Caption(), QStringLiteral("Frame1"));
        // Keys are matched ignoring case, so "caption" and "DIALNAME" set Caption and DialName.
        picker.ReadProperties({{QStringLiteral("caption"), QStringLiteral("Formáty")},
                               {QStringLiteral("DIALNAME"), QStringLiteral("FORMAT")}});
        QCOMPARE(picker.Caption(), QStringLiteral("Formáty"));
        QCOMPARE(picker.DialName(), QStringLiteral("FORMAT"));
        // The caption is also used as the accessible name.
        QCOMPARE(picker.accessibleName(), QStringLiteral("Formáty"));
        QVERIFY(!picker.Locked());
        ucDialmin compact;
        // The compact picker's list name defaults to "0".
        QCOMPARE(compact.DialName(), QStringLiteral("0"));
        compact.ReadProperties({{QStringLiteral("dialname"), QStringLiteral("K_AK_CETN")}});
        QCOMPARE(compact.DialName(), QStringLiteral("K_AK_CETN"));
    }

    void compactPickerDropDown() {
        Start(10);
        Recordset row;
        // A code that no item of the frequency list holds: nothing is chosen.
        const auto options = Options(row, 99);
        ucDialmin picker;
        ResizeTwips(&picker, 5055, 375);
        picker.show();
        picker.setDial(options);
        // A single-choice list shows the drop-down and hides the check list.
        QVERIFY(picker.OptionList()->isVisible());
        QVERIFY(!picker.CheckList()->isVisible());
        QCOMPARE(picker.OptionList()->currentIndex(), -1);

        picker.OptionList()->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, so the test emits it to act as a user's pick;
        // the picker then writes Codes()[2] to the list.
        emit picker.OptionList()->activated(2);
        QCOMPARE(options->OptionValue(), picker.Codes()[2]);
        QCOMPARE(record_.Notified, 1);
        // A cancel goes back to nothing chosen.
        options->CancelUpdate();
        QCOMPARE(picker.OptionList()->currentIndex(), -1);

        picker.setLocked(true);
        // Once locked, a key press does not move the selection.
        QTest::keyClick(picker.OptionList(), Qt::Key_Down);
        QCOMPARE(picker.OptionList()->currentIndex(), -1);
    }

    void compactPickerColumns() {
        Start(10);
        ucDialmin picker;
        picker.show();
        picker.setDial(Checks());
        QVERIFY(picker.CheckList()->isVisible());
        QCOMPARE(picker.CheckList()->count(), 10);
        // 2.3 item widths fit two columns, and half an item width still gives one.
        ResizeTwips(&picker, picker.ItemWidth() * 23 / 10, 1500);
        QCOMPARE(picker.Columns(), 2);
        ResizeTwips(&picker, picker.ItemWidth() / 2, 1500);
        QCOMPARE(picker.Columns(), 1);
    }
};

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
