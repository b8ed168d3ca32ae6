/*
 * Shows a bound code list in little space: a lockable drop-down for a single-choice list, or a
 * wrapping, checkable list widget for a multi-choice list, with only one of them shown at a time.
 * setDial fills the matching widget and records each line's code in codes_, whose positions match
 * the widget's lines. User actions map a line back to its code and write that code into the
 * binding. The binding's change signals refresh the ticks or the selection from the list, with
 * building_ set so the change handlers ignore those updates.
 */
#include "codelists/ucDialmin.h"

#include "base/Twips.h"
#include "codelists/ACDial.h"
#include "codelists/CDialCheck.h"
#include "codelists/CDialOption.h"
#include "codelists/PickerItems.h"
#include "db/Recordset.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

namespace {

// A drop-down list that can be locked: it still shows its choice and takes the
// focus, but neither the mouse nor the keyboard changes it.
class LockableComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set by the owning control's setLocked; blocks the popup, the wheel and every key except Tab
    // and Shift+Tab.
    bool Locked = false;

    void showPopup() override {
        if (!Locked)
            QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Tab and Backtab still pass, so the focus can leave a locked drop-down.
        if (Locked && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
            event->ignore();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        if (Locked) {
            event->ignore();
            return;
        }
        QComboBox::wheelEvent(event);
    }
};

// The cast is valid because cmbOption is always created as a LockableComboBox in the constructor.
LockableComboBox* Lockable(QComboBox* combo) {
    return static_cast<LockableComboBox*>(combo);
}

} // namespace

ucDialmin::ucDialmin(QWidget* parent) : QWidget(parent) {
    cmbOption = new LockableComboBox(this);
    cmbOption->setObjectName(QStringLiteral("cmbOption"));
    cmbOption->hide();
    lstCheck = new QListWidget(this);
    lstCheck->setObjectName(QStringLiteral("lstCheck"));
    // Lines run top to bottom and wrap into further columns; UserControl_Resize sets the grid so
    // that the columns split the width.
    lstCheck->setFlow(QListView::TopToBottom);
    lstCheck->setWrapping(true);
    lstCheck->setResizeMode(QListView::Adjust);
    lstCheck->hide();
    lblTest = new QLabel(this);
    lblTest->hide();
    lstCheck->setEnabled(!locked_);
    // activated fires only on a user's choice, not on setCurrentIndex, so refreshes never write
    // back through this handler.
    connect(cmbOption, &QComboBox::activated, this, &ucDialmin::cmbOption_Click);
    connect(lstCheck, &QListWidget::itemChanged, this, &ucDialmin::lstCheck_ItemCheck);
    connect(&binding_, &PickerBinding::ChecksChanged, this, &ucDialmin::RefreshChecks);
    connect(&binding_, &PickerBinding::OptionChanged, this, &ucDialmin::RefreshSelection);
    // The focus goes to the drop-down until setDial moves it to the list widget for a multi-choice
    // list.
    setFocusProxy(cmbOption);
}

void ucDialmin::setDialName(const QString& name) {
    dialName_ = name;
    emit PropertyChanged(QStringLiteral("DialName"));
}

void ucDialmin::setLocked(bool locked) {
    locked_ = locked;
    Lockable(cmbOption)->Locked = locked;
    lstCheck->setEnabled(!locked);
    emit PropertyChanged(QStringLiteral("Locked"));
}

void ucDialmin::ReadProperties(const QVariantMap& bag) {
    // DialName defaults to "0", the same value the member starts with.
    setDialName(PickerItems::Property(bag, QStringLiteral("DialName"), QStringLiteral("0")).toString());
    setLocked(PickerItems::Property(bag, QStringLiteral("Locked"), false).toBool());
}

QVariantMap ucDialmin::WriteProperties() const {
    return {{QStringLiteral("DialName"), dialName_}, {QStringLiteral("Locked"), locked_}};
}

void ucDialmin::setDial(std::shared_ptr<ACDial> dial) {
    binding_.setDial(std::move(dial));
    if (!binding_.Dial())
        return;
    if (binding_.Kind() == ACDial::MultiChoice) {
        cmbOption->hide();
        if (binding_.Checks())
            FillCheckList();
        lstCheck->show();
        setFocusProxy(lstCheck);
    } else if (binding_.Kind() == ACDial::SingleChoice) {
        lstCheck->hide();
        if (binding_.Options())
            FillOptionList();
        cmbOption->show();
        setFocusProxy(cmbOption);
    }
    update();
    // Lays the newly shown widget out at once, since no resize may follow.
    UserControl_Resize();
}

void ucDialmin::FillCheckList() {
    const std::unique_ptr<Recordset> itemList = binding_.Checks()->ItemList();
    // A missing or closed list reads as empty and returns here, leaving the old lines and codes in
    // place.
    const QList<PickerItems::Item> items = PickerItems::Read(itemList.get());
    if (items.isEmpty())
        return;
    lstCheck->clear();
    itemWidth_ = 0;
    building_ = true;
    codes_.clear();
    lblTest->setFont(lstCheck->font());
    for (const PickerItems::Item& item : items) {
        auto* line = new QListWidgetItem(item.Description, lstCheck);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        // Any non-zero VALUE ticks the line.
        line->setCheckState(item.Value != 0 ? Qt::Checked : Qt::Unchecked);
        codes_.append(item.Code);
        // Measured in the list's font; the widest text sets the column count in
        // UserControl_Resize.
        itemWidth_ = std::max(itemWidth_, PickerBinding::ItemWidth(lblTest->font(), item.Description));
    }
    building_ = false;
}

void ucDialmin::FillOptionList() {
    const std::unique_ptr<Recordset> itemList = binding_.Options()->ItemList();
    const QList<PickerItems::Item> items = PickerItems::Read(itemList.get());
    if (items.isEmpty())
        return;
    cmbOption->clear();
    qint16 selected = -1;
    building_ = true;
    codes_.clear();
    const QString chosen = binding_.Options()->OptionValue();
    for (const PickerItems::Item& item : items) {
        // Only the first line with the chosen code is selected. When none matches, selected stays
        // -1 and the drop-down shows no current line.
        if (item.Code == chosen && selected < 0)
            selected = static_cast<qint16>(codes_.size());
        cmbOption->addItem(item.Description);
        codes_.append(item.Code);
    }
    cmbOption->setCurrentIndex(selected);
    building_ = false;
}

void ucDialmin::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void ucDialmin::UserControl_Resize() {
    const qint32 W = Twips::FromPixels(width());
    const qint32 H = Twips::FromPixels(height());
    // The drop-down keeps its natural height, while the list fills the whole control.
    if (!cmbOption->isHidden())
        cmbOption->setGeometry(0, 0, Twips::ToPixels(W), cmbOption->sizeHint().height());
    if (!lstCheck->isHidden()) {
        lstCheck->setGeometry(0, 0, Twips::ToPixels(W), Twips::ToPixels(H));
        if (itemWidth_ != 0) {
            // Example: 3000 twips wide with items 900 wide gives 3 columns, and each grid cell is
            // 1000 twips in pixels less 2. Without a first row height, lines fall back to 17
            // pixels.
            columns_ = std::max(1, W / itemWidth_);
            // Lines fill a column top to bottom and the columns share the width.
            const int lineHeight = lstCheck->sizeHintForRow(0) > 0 ? lstCheck->sizeHintForRow(0) : 17;
            lstCheck->setGridSize(QSize(std::max(1, Twips::ToPixels(W / columns_) - 2), lineHeight));
        }
    }
}

void ucDialmin::cmbOption_Click(int index) {
    // An index of -1 or one past codes_ is ignored; locked_ is checked as well as the drop-down's
    // own lock.
    if (building_ || locked_ || !binding_.Options() || index < 0 || index >= codes_.size())
        return;
    binding_.Options()->setOptionValue(codes_[index]);
}

void ucDialmin::lstCheck_ItemCheck(QListWidgetItem* item) {
    if (building_ || !binding_.Checks())
        return;
    // The line's row indexes codes_; an item that is not in the list gives -1 and is ignored.
    const int line = lstCheck->row(item);
    if (line < 0 || line >= codes_.size())
        return;
    binding_.Checks()->setCheckValue(codes_[line], item->checkState() == Qt::Checked);
}

void ucDialmin::RefreshChecks() {
    CDialCheck* checks = binding_.Checks();
    if (!checks)
        return;
    const std::unique_ptr<Recordset> itemList = checks->ItemList();
    // A row count that differs from codes_ means the lines no longer match the list, so the ticks
    // are left alone.
    if (!itemList || itemList->State() != adStateOpen || itemList->RecordCount() != codes_.size())
        return;
    const QList<PickerItems::Item> items = PickerItems::Read(itemList.get());
    building_ = true;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Taken by position when the codes agree, otherwise by asking the list for that line's
        // code.
        const bool ticked = codes_[i] == items[i].Code ? items[i].Value != 0 : checks->CheckValue(codes_[i]);
        lstCheck->item(static_cast<int>(i))->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    building_ = false;
    lstCheck->update();
}

void ucDialmin::RefreshSelection() {
    CDialOption* options = binding_.Options();
    if (!options)
        return;
    // A code that no line holds (nothing chosen, "0") shows no line chosen
    // rather than the one picked before the cancel.
    const qsizetype line = codes_.indexOf(options->OptionValue());
    building_ = true;
    cmbOption->setCurrentIndex(static_cast<int>(line));
    building_ = false;
}
