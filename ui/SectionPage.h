#pragma once

#include "records/CDataFile.h"
#include "ui/SectionCatalogue.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class BoundField;
class QLabel;
class QLineEdit;
class QScrollBar;

// One section page of the record editor, built from its table in the section
// catalogue: a data panel carrying the labels and elements, two scroll bars
// and the filler of the corner between them. The page binds its elements to a
// record by their tags (DataInit), attaches them again after a save or cancel
// (ReBind), widens the elements whose tag has six characters with the page and
// scrolls its content when the page is smaller than the panel.
//
// Geometry is kept in twips; each control is placed in pixels when it moves.
class SectionPage : public QWidget {
    Q_OBJECT

public:
    static constexpr qint32 ScrollBarThickness = 255;
    static constexpr qint32 RightMargin = 100;
    static constexpr qint32 LabelHeight = 255;

    // A control of the page as the layout sees it: the data panel first, then
    // the elements in the catalogue's order.
    struct Control {
        QWidget* Widget = nullptr;
        QString Tag;
        qint32 Left = 0;
        qint32 Top = 0;
        qint32 Width = 0;
        qint32 Height = 0;
        const SectionCatalogue::Element* Definition = nullptr; // none for the panel
    };

    explicit SectionPage(const SectionCatalogue::Page& page, QWidget* parent = nullptr);
    ~SectionPage() override;

    void DataInit(CDataFile* record);
    void ReBind();
    // Brings every value being typed into the record; false (after telling the
    // user which field is wrong) when a field holds a value its column refuses.
    bool CommitEdits();
    // Shows the record's stored values again in every bound text box and date picker.
    void RefreshFields();

    const SectionCatalogue::Page& Definition() const { return page_; }
    CDataFile* Record() const { return record_; }
    // The element with that control name, or nullptr.
    QWidget* Element(const QString& name) const;
    // The layout of a control in twips (its current place and size).
    const Control* ControlOf(const QString& name) const;
    const QList<Control>& Controls() const { return controls_; }
    qint32 MinimumContentWidth() const { return minWidth_; }
    qint32 PanelWidth() const { return controls_.first().Width; }
    qint32 PanelHeight() const { return controls_.first().Height; }
    qint32 PanelLeft() const { return panelLeft_; }
    qint32 PanelTop() const { return panelTop_; }

    QWidget* picData = nullptr;
    QScrollBar* VScroll = nullptr;
    QScrollBar* HScroll = nullptr;
    QWidget* picHide = nullptr;
    QList<QLabel*> lblFieldLabel;
    // The scroll bars' place and size in twips, as the layout set them.
    QRect VScrollTwips() const { return vScrollTwips_; }
    QRect HScrollTwips() const { return hScrollTwips_; }
    QRect CornerTwips() const { return cornerTwips_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UserControl_Initialize();
    void UserControl_Resize();
    void VScroll_Change(int value);
    void HScroll_Change(int value);
    void BuildElement(const SectionCatalogue::Element& element);
    QWidget* MakeWidget(const SectionCatalogue::Element& element, const QString& accessibleName);
    void ShowHistoryDates();
    void PlaceControl(const Control& control);
    void PlacePanel();
    void Focus_Changed(QWidget* now);
    QList<BoundField*> BoundFields() const;

    const SectionCatalogue::Page& page_;
    QList<Control> controls_;
    QPointer<CDataFile> record_;
    qint32 minWidth_ = 0;
    qint32 rightMargin_ = 0;
    qint32 panelLeft_ = 0;
    qint32 panelTop_ = 0;
    QRect vScrollTwips_;
    QRect hScrollTwips_;
    QRect cornerTwips_;
};
