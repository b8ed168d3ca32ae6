/*
 * Shows the items of a bound code list as check boxes or option buttons inside a scrollable
 * viewport of a captioned frame. Sizes are kept in twips and turned into pixels only when a widget
 * is placed. setDial hands the list to the binding and builds the item widgets at once if the
 * control is visible, otherwise on its first show. Arrange then spreads the widgets over columns
 * inside the inner frame F, which moves up within the viewport as the scroll bar runs. Clicks
 * write an item's code straight into the bound list, and the binding's change signals make
 * ReBindCheck or ReBindOption read the list back into the widgets, with building_ set so the click
 * handlers ignore those updates.
 */
#include "codelists/ucDial.h"

#include "base/Twips.h"
#include "codelists/ACDial.h"
#include "codelists/CDialCheck.h"
#include "codelists/CDialOption.h"
#include "codelists/PickerItems.h"
#include "db/Recordset.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

// Viewport inset in twips: PicLeft from the frame's left, right and bottom edges, PicTop from its
// top, so a control 4000 by 3000 twips gets a viewport of 3800 by 2650.
constexpr qint32 PicLeft = 100;
constexpr qint32 PicTop = 250;
constexpr qint32 FrameInitialHeight = 10000;
constexpr qint16 ArrangeInColumns = 3;

// An item text is shown as it is: an ampersand in it is no accelerator.
QString ItemCaption(const QString& description) {
    // Doubling makes Qt show one literal ampersand: "R&D" becomes "R&&D" and is displayed as R&D.
    return QString(description).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Takes a rectangle in twips and converts each of its four numbers separately into pixels for
// setGeometry.
void Place(QWidget* widget, qint32 left, qint32 top, qint32 width, qint32 height) {
    widget->setGeometry(Twips::ToPixels(left), Twips::ToPixels(top), Twips::ToPixels(width),
                        Twips::ToPixels(height));
}

} // namespace

// Builds the fixed parts: the group box fMain holds the viewport pic, which holds the scrolled
// frame F and the vertical bar. The template buttons stay hidden in F and only lend their fonts
// for measuring item texts.
ucDial::ucDial(QWidget* parent) : QWidget(parent) {
    fMain = new QGroupBox(QStringLiteral("Frame1"), this);
    fMain->setObjectName(QStringLiteral("fMain"));
    pic = new QWidget(fMain);
    pic->setObjectName(QStringLiteral("pic"));
    F = new QWidget(pic);
    F->setObjectName(QStringLiteral("F"));
    vsbScroll = new QScrollBar(Qt::Vertical, pic);
    vsbScroll->setObjectName(QStringLiteral("vsbScroll"));
    // One arrow step scrolls by exactly one item row.
    vsbScroll->setSingleStep(ItemHeight);
    vsbScroll->hide();
    connect(vsbScroll, &QScrollBar::valueChanged, this, &ucDial::vsbScroll_Change);
    // The wheel scrolls the items wherever the pointer is in the viewport.
    pic->installEventFilter(this);
    checkTemplate_ = new QCheckBox(F);
    checkTemplate_->hide();
    optionTemplate_ = new QRadioButton(F);
    optionTemplate_->hide();
    lblTest = new QLabel(this);
    lblTest->hide();
    // Any change the binding reports is read back into the existing widgets rather than rebuilding
    // them.
    connect(&binding_, &PickerBinding::ChecksChanged, this, &ucDial::ReBindCheck);
    connect(&binding_, &PickerBinding::OptionPicked, this, &ucDial::ReBindOption);
    connect(&binding_, &PickerBinding::OptionChanged, this, &ucDial::ReBindOption);
    // Initialisation: the viewport's place and the frame's first height.
    arrangeMode_ = ArrangeInColumns;
    fHeight_ = FrameInitialHeight;
    fTop_ = 0;
    PlaceFrame();
    pic->move(Twips::ToPixels(PicLeft), Twips::ToPixels(PicTop));
    setAccessibleName(fMain->title());
}

// --- Properties --------------------------------------------------------------------

void ucDial::setBorderStyle(qint16 style) {
    // Any non-zero style is stored as 1; only 0 gives a flat frame.
    borderStyle_ = style == 0 ? 0 : 1;
    fMain->setFlat(borderStyle_ == 0);
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

QString ucDial::Caption() const {
    return fMain->title();
}

void ucDial::setCaption(const QString& caption) {
    fMain->setTitle(caption);
    // The accessible name drops ampersands, so a caption "&Items" is read out as "Items".
    setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    emit PropertyChanged(QStringLiteral("Caption"));
}

void ucDial::setDialName(const QString& name) {
    dialName_ = name;
    emit PropertyChanged(QStringLiteral("DialName"));
}

// Locking disables only the viewport, so the caption stays enabled while no item can be clicked or
// scrolled.
bool ucDial::Locked() const {
    return !pic->isEnabled();
}

void ucDial::setLocked(bool locked) {
    pic->setEnabled(!locked);
    emit PropertyChanged(QStringLiteral("Locked"));
}

void ucDial::ReadProperties(const QVariantMap& bag) {
    setBorderStyle(static_cast<qint16>(PickerItems::Property(bag, QStringLiteral("BorderStyle"), 1).toInt()));
    setCaption(PickerItems::Property(bag, QStringLiteral("Caption"), QStringLiteral("Frame1")).toString());
    setDialName(PickerItems::Property(bag, QStringLiteral("DialName"), QString()).toString());
    // Stored as the viewport's enabled state: true when not locked.
    setLocked(!PickerItems::Property(bag, QStringLiteral("Locked"), true).toBool());
}

// Locked is written inverted, the same way ReadProperties reads it back, so a save and load keeps
// the lock state.
QVariantMap ucDial::WriteProperties() const {
    return {{QStringLiteral("BorderStyle"), borderStyle_},
            {QStringLiteral("Caption"), Caption()},
            {QStringLiteral("DialName"), dialName_},
            {QStringLiteral("Locked"), !Locked()}};
}

// --- Binding -----------------------------------------------------------------------

void ucDial::setDial(std::shared_ptr<ACDial> dial) {
    // The binding takes the list first; an empty dial returns here and leaves the existing widgets
    // as they are.
    binding_.setDial(std::move(dial));
    if (!binding_.Dial())
        return;
    // Only the widgets of the other kind are removed here; BuildChecks or BuildOptions unloads its
    // own kind when it rebuilds.
    if (binding_.Kind() == ACDial::MultiChoice)
        UnloadOptions();
    else if (binding_.Kind() == ACDial::SingleChoice)
        UnloadChecks();
    // A control on a page that is not shown builds its items when it first
    // shows: a record opens without making widgets for a thesaurus nobody looks at.
    buildPending_ = true;
    if (isVisible())
        Build();
}

void ucDial::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Build clears the flag, so a binding is built only once and later shows do nothing.
    if (buildPending_)
        Build();
}

// Builds whichever kind the binding holds, checks first, then lays the new widgets out. The flag
// is cleared first so that later resizes may arrange again.
void ucDial::Build() {
    buildPending_ = false;
    if (binding_.Checks())
        BuildChecks();
    else if (binding_.Options())
        BuildOptions();
    Arrange();
}

void ucDial::UnloadChecks() {
    // The widgets are deleted, not just hidden; their click connections go with them.
    qDeleteAll(Check);
    Check.clear();
}

void ucDial::UnloadOptions() {
    qDeleteAll(optOption);
    optOption.clear();
}

void ucDial::BuildChecks() {
    itemWidth_ = 0;
    // The binding hands over a recordset that is released when the method ends. A missing or
    // closed list returns with itemWidth_ at 0, which makes Arrange do nothing.
    const std::unique_ptr<Recordset> itemList = binding_.Checks()->ItemList();
    if (!itemList || itemList->State() != adStateOpen)
        return;
    UnloadChecks();
    // Keeps Check_Click from writing back while boxes are created and ticked.
    building_ = true;
    const QList<PickerItems::Item> items = PickerItems::Read(itemList.get());
    Check.reserve(items.size());
    const QFont font = checkTemplate_->font();
    for (const PickerItems::Item& item : items) {
        // Each box gets its own measured width; the widest one becomes the column width for
        // Arrange.
        const qint32 width = PickerBinding::ItemWidth(font, item.Description);
        itemWidth_ = std::max(itemWidth_, width);
        auto* box = new QCheckBox(ItemCaption(item.Description), F);
        // The item's code travels on the widget as its tag and is read back on click and on
        // refresh.
        box->setProperty("tag", item.Code);
        box->resize(Twips::ToPixels(width), Twips::ToPixels(ItemHeight));
        // A chosen item stores -1, so both -1 and 1 tick the box; 0 leaves it clear.
        box->setChecked(std::abs(item.Value) == 1);
        // Hidden until Arrange places it, so no box shows at the frame's corner in the meantime.
        box->hide();
        // The filter scrolls a focused box into view and forwards the wheel to the bar.
        box->installEventFilter(this);
        // The index is captured, not the pointer; Check_Click checks it against the list's current
        // size.
        const qsizetype k = Check.size();
        connect(box, &QCheckBox::clicked, this, [this, k] { Check_Click(k); });
        Check.append(box);
    }
    building_ = false;
}

void ucDial::BuildOptions() {
    itemWidth_ = 0;
    const std::unique_ptr<Recordset> itemList = binding_.Options()->ItemList();
    if (!itemList || itemList->State() != adStateOpen)
        return;
    UnloadOptions();
    building_ = true;
    const QList<PickerItems::Item> items = PickerItems::Read(itemList.get());
    // The list's chosen code checks the one option that carries it; with no match, every option is
    // left unchecked.
    const QString chosen = binding_.Options()->OptionValue();
    const QFont font = optionTemplate_->font();
    for (const PickerItems::Item& item : items) {
        const qint32 width = PickerBinding::ItemWidth(font, item.Description);
        itemWidth_ = std::max(itemWidth_, width);
        auto* option = new QRadioButton(ItemCaption(item.Description), F);
        option->setProperty("tag", item.Code);
        option->resize(Twips::ToPixels(width), Twips::ToPixels(ItemHeight));
        option->setChecked(item.Code == chosen);
        option->hide();
        option->installEventFilter(this);
        const qsizetype k = optOption.size();
        connect(option, &QRadioButton::clicked, this, [this, k] { optOption_Click(k); });
        optOption.append(option);
    }
    building_ = false;
}

// Check boxes come first, then option buttons, each in list order.
QList<QAbstractButton*> ucDial::Items() const {
    QList<QAbstractButton*> items;
    for (QCheckBox* box : Check)
        items.append(box);
    for (QRadioButton* option : optOption)
        items.append(option);
    return items;
}

// --- Layout ------------------------------------------------------------------------

qint32 ucDial::PicInnerWidth() const {
    return picWidth_;
}

qint32 ucDial::PicInnerHeight() const {
    return picHeight_;
}

qint32 ucDial::ScrollBarWidth() const {
    // The style's scroll bar thickness in pixels, converted to twips for the layout.
    return Twips::FromPixels(vsbScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vsbScroll));
}

void ucDial::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void ucDial::UserControl_Resize() {
    // The whole control's size becomes the frame's, and the viewport is inset within it.
    const qint32 W = Twips::FromPixels(width());
    const qint32 H = Twips::FromPixels(height());
    Place(fMain, 0, 0, W, H);
    picWidth_ = std::max(0, W - 2 * PicLeft);
    picHeight_ = std::max(0, H - PicTop - PicLeft);
    Place(pic, PicLeft, PicTop, picWidth_, picHeight_);
    // A control too small for any viewport keeps its old frame and item positions.
    if (PicInnerHeight() <= 0 || PicInnerWidth() <= 0)
        return;
    // Every resize scrolls back to the top. Setting the value fires vsbScroll_Change only when the
    // value changes, so fTop_ is reset here as well.
    vsbScroll->setValue(0);
    fTop_ = 0;
    // The frame leaves room for the bar only while it is shown; the bar itself is always placed at
    // the right edge, shown or not.
    fWidth_ = std::max(0, PicInnerWidth() - (scrollShown_ ? ScrollBarWidth() : 0));
    Place(vsbScroll, std::max(0, PicInnerWidth() - ScrollBarWidth()), 0, ScrollBarWidth(), PicInnerHeight());
    PlaceFrame();
    // Arranging waits until the items exist; before the first build there is nothing to move.
    if (binding_.Dial() && !buildPending_)
        Arrange();
}

void ucDial::PlaceFrame() {
    Place(F, 0, fTop_, fWidth_, fHeight_);
}

// Places every item widget in the frame, then sizes the frame and shows or hides the scroll bar to
// match. Nothing happens until the viewport has a size, the widest item is known and items exist.
void ucDial::Arrange() {
    QList<QAbstractButton*> items = Items();
    if (PicInnerHeight() <= 0 || PicInnerWidth() <= 0 || itemWidth_ == 0 || items.isEmpty())
        return;
    const qint32 n = static_cast<qint32>(items.size());
    const qint32 c = std::max(1, fWidth_ / (columnGap_ + itemWidth_));
    const qint32 h = rowGap_ + ItemHeight;
    const qint32 v = picHeight_ / h;
    columns_ = c;
    visibleRows_ = v;
    qint32 k = 0;
    for (qint32 j = 1; j <= c; ++j) {
        // Each column gets an even share of n, and the first n % c columns get one more, but never
        // fewer than the v rows that fit, so columns fill the viewport's height before spilling
        // right. Example: fWidth_ 3000, itemWidth_ 900, picHeight_ 1500 and n 10 give c 3, h 255
        // and v 5. Each column then takes up to 5 items, giving 5, 5 and 0.
        qint32 r = n / c + ((n % c) >= j ? 1 : 0);
        if (v > r)
            r = v;
        qint32 top = 0;
        for (qint32 row = 1; row <= r && k < n; ++row, ++k) {
            top = h * (row - 1);
            QAbstractButton* item = items[k];
            item->move(Twips::ToPixels((columnGap_ + itemWidth_) * (j - 1)), Twips::ToPixels(top));
            item->show();
        }
        // The frame's height follows the first column, which has the most rows: the last row's top
        // plus one row and 10 twips. In the example above this is 1020 + 255 + 10 = 1285.
        if (j == 1)
            fHeight_ = top + ItemHeight + 10;
    }
    const bool wasShown = scrollShown_;
    // A positive d means the frame is taller than the viewport and must scroll.
    const qint32 d = fHeight_ - PicInnerHeight();
    if (d <= 0) {
        if (scrollShown_) {
            vsbScroll->hide();
            scrollShown_ = false;
            // Without the bar, the frame takes the viewport's full width again.
            fWidth_ = PicInnerWidth();
        }
        scrollRange_ = 0;
    } else {
        // The layout's maximum is negative (the frame moves up); the bar runs
        // from 0 to its size and the frame's top is minus its value.
        scrollRange_ = fHeight_ - PicInnerHeight();
        scrollLargeStep_ = PicInnerHeight();
        vsbScroll->setRange(0, scrollRange_);
        vsbScroll->setPageStep(scrollLargeStep_);
        if (!scrollShown_) {
            vsbScroll->show();
            // Raised so that it stays above F, its sibling inside the viewport.
            vsbScroll->raise();
            scrollShown_ = true;
            fWidth_ = std::max(0, PicInnerWidth() - ScrollBarWidth());
        }
    }
    PlaceFrame();
    // Showing or hiding the bar changed the width the columns share: lay the
    // items out once more so that no column stands under the bar.
    if (wasShown != scrollShown_ && std::max(1, fWidth_ / (columnGap_ + itemWidth_)) != c)
        Arrange();
}

// --- Scrolling and clicks ----------------------------------------------------------

void ucDial::vsbScroll_Change(int value) {
    // Scrolling moves the frame up by the bar's value: a value of 400 puts F at -400 twips, so the
    // items from 400 twips down show at the viewport's top.
    fTop_ = -value;
    PlaceFrame();
    vsbScroll->update();
}

// Installed on the viewport and on each item widget; a FocusIn on an item brings it into view. The
// wheel goes to the bar only while the bar is shown and the control is unlocked, and the event is
// then consumed.
bool ucDial::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        EnsureVisible(static_cast<QWidget*>(watched));
    else if (event->type() == QEvent::Wheel && scrollShown_ && pic->isEnabled()) {
        QApplication::sendEvent(vsbScroll, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ucDial::EnsureVisible(QWidget* item) {
    if (!scrollShown_)
        return;
    // Item positions are relative to F, and the bar's value is how far F has moved up, so both use
    // frame coordinates. Example: with value 0, a viewport 1000 high and an item at 1020, 1020 +
    // 255 > 1000, so the value becomes 275 and the row's bottom meets the viewport's bottom.
    const qint32 top = Twips::FromPixels(item->y());
    const qint32 value = vsbScroll->value();
    if (top < value)
        vsbScroll->setValue(top);
    else if (top + ItemHeight > value + PicInnerHeight())
        vsbScroll->setValue(top + ItemHeight - PicInnerHeight());
}

void ucDial::Check_Click(qsizetype k) {
    // Ignores clicks during building and indices left over from an earlier build; otherwise the
    // box's tag is written with its new ticked state.
    if (building_ || !binding_.Checks() || k >= Check.size())
        return;
    binding_.Checks()->setCheckValue(Check[k]->property("tag").toString(), Check[k]->isChecked());
}

void ucDial::optOption_Click(qsizetype k) {
    if (building_ || !binding_.Options() || k >= optOption.size())
        return;
    binding_.Options()->setOptionValue(optOption[k]->property("tag").toString());
}

// --- Refreshing --------------------------------------------------------------------

void ucDial::ReBindCheck() {
    CDialCheck* checks = binding_.Checks();
    // Before the first build there are no widgets to refresh, and Build reads the list anyway.
    if (!checks || buildPending_)
        return;
    const std::unique_ptr<Recordset> itemList = checks->ItemList();
    if (!itemList || itemList->State() != adStateOpen)
        return;
    building_ = true;
    if (!Check.isEmpty()) {
        // Matched by position first: if the row at the same index has the box's code, that row's
        // VALUE is used. Otherwise the list is asked by code, which also covers a list whose order
        // no longer matches the widgets.
        const QList<PickerItems::Item> items = PickerItems::Read(itemList.get());
        for (qsizetype k = 0; k < Check.size(); ++k) {
            const QString tag = Check[k]->property("tag").toString();
            if (k < items.size() && items[k].Code == tag)
                Check[k]->setChecked(std::abs(items[k].Value) == 1);
            else
                Check[k]->setChecked(checks->CheckValue(tag));
        }
    }
    building_ = false;
}

void ucDial::ReBindOption() {
    CDialOption* options = binding_.Options();
    if (!options || buildPending_)
        return;
    const std::unique_ptr<Recordset> itemList = options->ItemList();
    if (!itemList || itemList->State() != adStateOpen || !options->State())
        return;
    building_ = true;
    const QString chosen = options->OptionValue();
    QRadioButton* match = nullptr;
    // The first option carrying the chosen code wins.
    for (QRadioButton* option : std::as_const(optOption)) {
        if (option->property("tag").toString() == chosen) {
            match = option;
            break;
        }
    }
    if (match) {
        match->setChecked(true);
    } else {
        // A code no option holds (nothing chosen) shows no option chosen
        // rather than the one picked before a cancel.
        for (QRadioButton* option : std::as_const(optOption)) {
            // Auto-exclusive radio buttons cannot be unchecked directly, so exclusivity is
            // switched off around each uncheck.
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
    }
    building_ = false;
}
