/*
 * Builds one editor page from a catalogue entry. Labels and widgets are created inside the data
 * panel picData and recorded in controls_ with their design geometry in twips, the panel first. On
 * resize the panel grows to the page width, never below the design width, and scroll bars appear
 * where the content is larger than the page. Elements with six-character tags are stretched to the
 * panel's width. Scrolling moves only the panel, and keyboard focus scrolls the focused element
 * into view. DataInit and ReBind bind widgets to a record's data by tag, and CommitEdits and
 * RefreshFields act on every bound field.
 */
#include "ui/SectionPage.h"

#include "base/Twips.h"
#include "codelists/ACDial.h"
#include "codelists/ucDial.h"
#include "codelists/ucDialmin.h"
#include "records/CDataFile.h"
#include "records/CHistory.h"
#include "records/CReferences.h"
#include "ui/BoundDateEdit.h"
#include "ui/BoundLineEdit.h"
#include "ui/BoundTextEdit.h"
#include "ui/LinkGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <stdexcept>

namespace {

using Kind = SectionCatalogue::ElementKind;

// The first six characters of a tag name its binding case, which DataInit compares with "DATARS",
// "DATARD", "DATADL" and "DATARF".
QString TagPrefix(const QString& tag) {
    return tag.left(6);
}

// The general date format: the date, and the time when it is not midnight.
QString GeneralDate(const QDateTime& moment) {
    if (!moment.isValid())
        return {};
    // Midnight counts as no time of day, so only day, month and year are shown.
    if (moment.time() == QTime(0, 0))
        return moment.toString(QStringLiteral("d.M.yyyy"));
    return moment.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
}

// A label beside its field ends in a dotted leader.
bool HasLeader(const QString& caption) {
    // Trailing spaces do not hide the leader.
    return caption.trimmed().endsWith(QLatin1Char('.'));
}

// The font the page's labels fit in: a label with a leader must show its text
// whole within its design width, the leader being what is cut. Where the
// desktop's font is wider than the one the pages were drawn with, a condensed
// face is tried first, then a smaller size.
QFont FittingFont(const SectionCatalogue::Page& page, QFont font) {
    // Gives the smallest ratio of available to needed width over the page; 1.0 or more means every
    // leadered label and history date fits.
    const auto worstFit = [&page](const QFont& candidate) {
        const QFontMetricsF metrics(candidate);
        double fit = 1.0;
        for (const SectionCatalogue::Element& element : page.Elements) {
            // A history date shows a moment with its time of day.
            if (element.Kind == SectionCatalogue::ElementKind::HistoryDate)
                fit = std::min(fit, (Twips::ToPixels(element.Width) - 8) /
                                        metrics.horizontalAdvance(QStringLiteral("28.12.2026 23:59:59")));
            const SectionCatalogue::Label& label = element.FieldLabel;
            if (!HasLeader(label.Caption))
                continue;
            // The label's words, a colon and at least one leader dot must fit.
            const QString text = SectionCatalogue::LabelText(label.Caption) + QStringLiteral(": .");
            fit = std::min(fit, Twips::ToPixels(label.Width) / metrics.horizontalAdvance(text));
        }
        return fit;
    };
    if (worstFit(font) >= 1.0)
        return font;
    font.setStretch(QFont::Condensed);
    const double fit = worstFit(font);
    // The size shrinks by the condensed fit, rounded down to a quarter point and never below 6.5:
    // at 10 points with a fit of 0.93, floor(37.2)/4 gives 9.25. A font with no point size keeps
    // its size.
    if (fit < 1.0 && font.pointSizeF() > 0)
        font.setPointSizeF(std::max(6.5, std::floor(font.pointSizeF() * fit * 4) / 4));
    return font;
}

void Place(QWidget* widget, qint32 left, qint32 top, qint32 width, qint32 height) {
    // Negative widths and heights are clamped to zero, since a stretched element can be narrower
    // than its margins.
    widget->setGeometry(Twips::ToPixels(left), Twips::ToPixels(top), Twips::ToPixels(std::max(0, width)),
                        Twips::ToPixels(std::max(0, height)));
}

} // namespace

SectionPage::SectionPage(const SectionCatalogue::Page& page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(page.Name);
    setFont(FittingFont(page, font()));
    picData = new QWidget(this);
    picData->setObjectName(QStringLiteral("picData"));
    // The panel is controls_'s first entry, and UserControl_Resize takes it with
    // controls_.first(), so it must be added before any element.
    controls_.append({picData, page.PanelTag, 0, 0, page.Width, page.Height, nullptr});
    for (const SectionCatalogue::Element& element : page.Elements)
        BuildElement(element);
    VScroll = new QScrollBar(Qt::Vertical, this);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    HScroll = new QScrollBar(Qt::Horizontal, this);
    HScroll->setObjectName(QStringLiteral("HScroll"));
    picHide = new QWidget(this);
    picHide->setObjectName(QStringLiteral("picHide"));
    picHide->setAutoFillBackground(true);
    for (QScrollBar* bar : {VScroll, HScroll}) {
        // Only a finished move scrolls: an arrow or page click, or the release
        // of a dragged thumb.
        bar->setTracking(false);
        // One arrow click moves by one label height, in twips like every scroll value.
        bar->setSingleStep(LabelHeight);
        // The bars can be reached by Tab but take no focus from a click.
        bar->setFocusPolicy(Qt::TabFocus);
        bar->hide();
    }
    VScroll->setAccessibleName(QStringLiteral("Svislý posuvník stránky"));
    HScroll->setAccessibleName(QStringLiteral("Vodorovný posuvník stránky"));
    picHide->hide();
    connect(VScroll, &QScrollBar::valueChanged, this, &SectionPage::VScroll_Change);
    connect(HScroll, &QScrollBar::valueChanged, this, &SectionPage::HScroll_Change);
    // Listens to focus changes anywhere in the application; Focus_Changed ignores widgets outside
    // the panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Focus_Changed(now); });
    UserControl_Initialize();
    // Each control is placed once at its design geometry before any resize.
    for (const Control& control : std::as_const(controls_))
        PlaceControl(control);
}

SectionPage::~SectionPage() = default;

void SectionPage::UserControl_Initialize() {
    vScrollTwips_.moveTop(0);
    hScrollTwips_.moveLeft(0);
    minWidth_ = page_.Width;
    rightMargin_ = RightMargin;
    // The corner square keeps the bar thickness; its position is set on resize.
    cornerTwips_.setSize({ScrollBarThickness, ScrollBarThickness});
}

void SectionPage::BuildElement(const SectionCatalogue::Element& element) {
    const SectionCatalogue::Label& label = element.FieldLabel;
    // The accessible name comes from the label without its leader, or from the picker's caption
    // when there is no label. A grid's name is its column captions joined by " / ".
    QString accessibleName =
        label.Caption.isEmpty() ? element.Caption : SectionCatalogue::LabelText(label.Caption);
    if (element.Kind == Kind::LinkGrid)
        accessibleName = element.Columns.join(QStringLiteral(" / "));
    QLabel* caption = nullptr;
    if (!label.Caption.isEmpty()) {
        caption = new QLabel(label.Caption, picData);
        // Labels are numbered in creation order, starting at lblFieldLabel_0.
        caption->setObjectName(QStringLiteral("lblFieldLabel_%1").arg(lblFieldLabel.size()));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setTextFormat(Qt::PlainText);
        qint32 width = label.Width;
        // A label above its field has nothing beside it: it shows its whole
        // text even where the font is wider than the one the page was drawn
        // with. A label with a leader is cut at its width.
        if (!HasLeader(label.Caption))
            width = std::max(width,
                             Twips::FromPixels(caption->fontMetrics().horizontalAdvance(label.Caption) + 2));
        // Every label gets the same height, LabelHeight, whatever its font.
        Place(caption, label.Left, label.Top, width, LabelHeight);
        lblFieldLabel.append(caption);
    }
    QWidget* widget = MakeWidget(element, accessibleName);
    widget->setObjectName(element.Name);
    widget->setAccessibleName(accessibleName);
    // Makes the label's mnemonic, if its caption has one, focus the field.
    if (caption)
        caption->setBuddy(widget);
    controls_.append(
        {widget, element.Tag, element.Left, element.Top, element.Width, element.Height, &element});
}

QWidget* SectionPage::MakeWidget(const SectionCatalogue::Element& element, const QString& accessibleName) {
    switch (element.Kind) {
    case Kind::SingleLineText:
        return new BoundLineEdit(element.Field, accessibleName, picData);
    case Kind::MultiLineText:
        return new BoundTextEdit(element.Field, accessibleName, picData);
    case Kind::DatePicker:
        return new BoundDateEdit(element.Field, accessibleName, picData);
    case Kind::Picker: {
        auto* picker = new ucDial(picData);
        // The picker takes its caption and code-list name as properties.
        picker->ReadProperties(
            {{QStringLiteral("caption"), element.Caption}, {QStringLiteral("dialname"), element.Field}});
        return picker;
    }
    case Kind::CompactPicker: {
        auto* picker = new ucDialmin(picData);
        picker->ReadProperties({{QStringLiteral("dialname"), element.Field}});
        return picker;
    }
    case Kind::LinkGrid:
        return new LinkGrid(element.Columns, picData);
    case Kind::HistoryDate: {
        auto* date = new QLineEdit(picData);
        // History dates are only shown: read-only and disabled, they take neither focus nor edits.
        date->setReadOnly(true);
        date->setEnabled(false);
        return date;
    }
    }
    // Reached only by a kind outside the enum; an empty widget keeps the page buildable.
    return new QWidget(picData);
}

QWidget* SectionPage::Element(const QString& name) const {
    const Control* control = ControlOf(name);
    return control ? control->Widget : nullptr;
}

const SectionPage::Control* SectionPage::ControlOf(const QString& name) const {
    // Searches linearly by object name; the first match wins.
    for (const Control& control : controls_)
        if (control.Widget->objectName() == name)
            return &control;
    return nullptr;
}

// --- Layout ------------------------------------------------------------------------

void SectionPage::PlaceControl(const Control& control) {
    // The panel's position follows the scroll offsets, so PlacePanel places it, not its stored
    // left and top.
    if (control.Widget == picData)
        PlacePanel();
    else
        Place(control.Widget, control.Left, control.Top, control.Width, control.Height);
}

void SectionPage::PlacePanel() {
    Place(picData, panelLeft_, panelTop_, PanelWidth(), PanelHeight());
}

void SectionPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void SectionPage::UserControl_Resize() {
    const qint32 W = Twips::FromPixels(width());
    const qint32 H = Twips::FromPixels(height());
    // Every resize starts at the content's top-left corner.
    VScroll->setValue(0);
    HScroll->setValue(0);
    panelLeft_ = 0;
    panelTop_ = 0;
    Control& panel = controls_.first();
    // The panel is never narrower than the design width: a page 6000 twips wide with a minimum of
    // 7000 keeps a 7000-wide panel and needs a horizontal bar.
    panel.Width = std::max(W, minWidth_);
    const bool needV = H < panel.Height;
    const bool needH = W < panel.Width;
    const qint32 bar = ScrollBarThickness;
    if (needV) {
        // The range is the hidden part of the content: a 5000-twip panel in a 4000-twip page
        // scrolls from 0 to 1000, one page at a time.
        VScroll->setRange(0, panel.Height - H);
        VScroll->setPageStep(H);
        // When both bars show, each stops short of the other's thickness, and picHide fills the
        // square left between them.
        vScrollTwips_ = QRect(std::max(0, W - bar), 0, bar, std::max(0, H - (needH ? bar : 0)));
        Place(VScroll, vScrollTwips_.x(), vScrollTwips_.y(), vScrollTwips_.width(), vScrollTwips_.height());
    }
    if (needH) {
        HScroll->setRange(0, panel.Width - W);
        HScroll->setPageStep(W);
        hScrollTwips_ = QRect(0, std::max(0, H - bar), std::max(0, W - (needV ? bar : 0)), bar);
        Place(HScroll, hScrollTwips_.x(), hScrollTwips_.y(), hScrollTwips_.width(), hScrollTwips_.height());
    }
    VScroll->setVisible(needV);
    HScroll->setVisible(needH);
    if (needV && needH) {
        cornerTwips_ = QRect(hScrollTwips_.width(), vScrollTwips_.height(), bar, bar);
        Place(picHide, cornerTwips_.x(), cornerTwips_.y(), cornerTwips_.width(), cornerTwips_.height());
        picHide->show();
        picHide->raise();
    } else {
        picHide->hide();
    }
    // Raised above picData, so the panel never covers the bars wherever it is placed.
    VScroll->raise();
    HScroll->raise();
    // Elements whose tag has six characters follow the panel's width (the
    // panel itself first where it carries such a tag); longer tags keep theirs.
    for (Control& control : controls_) {
        // A stretched element ends rightMargin_ before the panel's right edge, and also leaves the
        // bar's thickness when there is a vertical bar.
        if (control.Tag.size() == 6)
            control.Width = std::max(0, panel.Width - control.Left - rightMargin_ - (needV ? bar : 0));
        PlaceControl(control);
    }
}

void SectionPage::VScroll_Change(int value) {
    // A scroll value of 1000 puts the panel's top at -1000, so the content shows from 1000 down.
    panelTop_ = -value;
    PlacePanel();
}

void SectionPage::HScroll_Change(int value) {
    panelLeft_ = -value;
    PlacePanel();
}

void SectionPage::wheelEvent(QWheelEvent* event) {
    if (VScroll->isVisible()) {
        // The wheel scrolls the page only when the content is taller than the page.
        QApplication::sendEvent(VScroll, event);
        return;
    }
    QWidget::wheelEvent(event);
}

void SectionPage::Focus_Changed(QWidget* now) {
    // A field reached by the keyboard is scrolled into view.
    if (!now || !picData->isAncestorOf(now))
        return;
    QWidget* element = now;
    // Walks up to the panel's direct child, so a focused part inside a picker or grid scrolls its
    // whole element into view.
    while (element->parentWidget() != picData)
        element = element->parentWidget();
    // The child's position is in the panel's coordinates, which scrolling leaves unchanged, so it
    // compares directly with scroll values.
    const qint32 top = Twips::FromPixels(element->y());
    const qint32 bottom = Twips::FromPixels(element->y() + element->height());
    const qint32 left = Twips::FromPixels(element->x());
    const qint32 visibleHeight = VScroll->isVisible() ? VScroll->pageStep() : PanelHeight();
    if (VScroll->isVisible()) {
        // A tall element shows its top: with the view at 0 and 4000 high, an element from 4500 to
        // 5000 scrolls the view to 1000.
        if (top < VScroll->value())
            VScroll->setValue(top);
        else if (bottom > VScroll->value() + visibleHeight)
            VScroll->setValue(std::min(top, bottom - visibleHeight));
    }
    if (HScroll->isVisible()) {
        // Horizontal scrolling only aligns the left edge. It scrolls when that edge lies before
        // the view, or within a bar's thickness of the view's right side or beyond.
        if (left < HScroll->value() || left > HScroll->value() + HScroll->pageStep() - ScrollBarThickness)
            HScroll->setValue(left);
    }
}

// --- Binding -----------------------------------------------------------------------

void SectionPage::DataInit(CDataFile* record) {
    record_ = record;
    if (!record_)
        return;
    // A record that cannot be edited locks or disables its widgets and stops adding, deleting and
    // changing links.
    const bool editable = record_->Editable();
    const int cases = page_.DataInitCases;
    for (const Control& control : std::as_const(controls_)) {
        const QString prefix = TagPrefix(control.Tag);
        QWidget* widget = control.Widget;
        // Each binding case acts only where the page's DataInitCases enables it.
        if (prefix == QStringLiteral("DATARS") && (cases & SectionCatalogue::BindRS)) {
            if (auto* line = qobject_cast<BoundLineEdit*>(widget))
                line->setLocked(!editable);
            else if (auto* text = qobject_cast<BoundTextEdit*>(widget))
                text->setLocked(!editable);
            if (auto* field = dynamic_cast<BoundField*>(widget))
                field->setDataSource(record_->rsDataFile());
        } else if (prefix == QStringLiteral("DATARD") && (cases & SectionCatalogue::BindRD)) {
            // DATARD widgets are disabled rather than locked.
            widget->setEnabled(editable);
            if (auto* field = dynamic_cast<BoundField*>(widget))
                field->setDataSource(record_->rsDataFile());
        } else if (prefix == QStringLiteral("DATADL") && (cases & SectionCatalogue::BindDL)) {
            try {
                if (auto* picker = qobject_cast<ucDial*>(widget)) {
                    picker->setLocked(!editable);
                    picker->setDial(record_->LocalDials(picker->DialName()));
                } else if (auto* compact = qobject_cast<ucDialmin*>(widget)) {
                    compact->setLocked(!editable);
                    compact->setDial(record_->LocalDials(compact->DialName()));
                }
            } catch (const std::out_of_range&) {
                // A record without that list leaves the picker empty.
            }
        } else if (prefix == QStringLiteral("DATARF") && (cases & SectionCatalogue::BindRF)) {
            if (auto* grid = qobject_cast<LinkGrid*>(widget)) {
                grid->setAllowAddNew(editable);
                grid->setAllowDelete(editable);
                grid->setAllowUpdate(editable);
                try {
                    // Looks up the links by the grid's object name.
                    grid->setDataSource(record_->References(widget->objectName())->RefRecord());
                } catch (const std::out_of_range&) {
                    // A record without that link category leaves the grid empty.
                }
            }
        }
    }
    if (page_.HistoryDates)
        ShowHistoryDates();
}

void SectionPage::ReBind() {
    if (!record_)
        return;
    const int cases = page_.ReBindCases;
    for (const Control& control : std::as_const(controls_)) {
        // ReBind matches the whole tag, not its prefix, and changes only data sources; locking and
        // allowances stay as DataInit set them.
        if (control.Tag == QStringLiteral("DATARS") && (cases & SectionCatalogue::BindRS)) {
            if (auto* field = dynamic_cast<BoundField*>(control.Widget))
                field->setDataSource(record_->rsDataFile());
        } else if (control.Tag == QStringLiteral("DATARF") && (cases & SectionCatalogue::BindRF)) {
            if (auto* grid = qobject_cast<LinkGrid*>(control.Widget)) {
                try {
                    grid->setDataSource(record_->References(control.Widget->objectName())->RefRecord());
                } catch (const std::out_of_range&) {
                }
            }
        }
    }
    if (page_.HistoryDates)
        ShowHistoryDates();
}

// Nothing happens without a record or a history, and a missing txtMake or txtLast is skipped.
void SectionPage::ShowHistoryDates() {
    const CHistory* history = record_ ? record_->History() : nullptr;
    if (!history)
        return;
    if (auto* make = qobject_cast<QLineEdit*>(Element(QStringLiteral("txtMake"))))
        make->setText(GeneralDate(history->MekeDate()));
    if (auto* last = qobject_cast<QLineEdit*>(Element(QStringLiteral("txtLast"))))
        last->setText(GeneralDate(history->LastUpdateDate()));
}

QList<BoundField*> SectionPage::BoundFields() const {
    QList<BoundField*> fields;
    // Only fields that currently have a data source are listed, so unbound fields are neither
    // committed nor refreshed.
    for (const Control& control : controls_)
        if (auto* field = dynamic_cast<BoundField*>(control.Widget); field && field->DataSource())
            fields.append(field);
    return fields;
}

bool SectionPage::CommitEdits() {
    // Grid edits are written first. Then the first bound field that fails to commit stops the rest
    // and makes the whole commit fail.
    for (const Control& control : std::as_const(controls_))
        if (auto* grid = qobject_cast<LinkGrid*>(control.Widget))
            grid->CommitEdit();
    for (BoundField* field : BoundFields())
        if (!field->CommitEdit())
            return false;
    return true;
}

void SectionPage::RefreshFields() {
    for (BoundField* field : BoundFields())
        field->Refresh();
}
