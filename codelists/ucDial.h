#pragma once

#include "codelists/PickerBinding.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>
#include <memory>

class ACDial;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollBar;

// A code list on a section page: a captioned frame with a check box per item
// of a multi-choice list (or an option button per item of a single-choice
// list), laid out in columns and scrolled vertically when they do not fit.
// Ticking or choosing writes straight into the bound list; the control shows
// the list again when it saves or cancels.
//
// Layout is reasoned about in twips; sizes turn into pixels only where a part
// is placed. The item widgets are made once per binding (when the control is
// first on screen, so that a page never shown costs nothing) and only moved
// when the control is resized.
class ucDial : public QWidget {
    Q_OBJECT

public:
    static constexpr qint32 ItemHeight = 255;

    explicit ucDial(QWidget* parent = nullptr);

    void setDial(std::shared_ptr<ACDial> dial);
    std::shared_ptr<ACDial> Dial() const { return binding_.Dial(); }
    void ReBindCheck();
    void ReBindOption();

    qint16 BorderStyle() const { return borderStyle_; }
    void setBorderStyle(qint16 style);
    QString Caption() const;
    void setCaption(const QString& caption);
    QString DialName() const { return dialName_; }
    void setDialName(const QString& name);
    bool Locked() const;
    void setLocked(bool locked);

    // The persisted properties: read from a page's stored values (keys in any
    // letter case; missing ones take their defaults) and written back.
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // For tests and the page: the state of the arrangement, in twips.
    qint32 ItemWidth() const { return itemWidth_; }
    qint32 Columns() const { return columns_; }
    qint32 VisibleRows() const { return visibleRows_; }
    qint32 FrameHeight() const { return fHeight_; }
    qint32 FrameWidth() const { return fWidth_; }
    qint32 FrameTop() const { return fTop_; }
    bool ScrollBarShown() const { return scrollShown_; }
    // The scroll bar's maximum as the layout reasons about it: the viewport's
    // height less the frame's, a negative number (0 while everything fits).
    qint32 ScrollMax() const { return scrollShown_ ? -scrollRange_ : 0; }
    qint32 ScrollLargeStep() const { return scrollLargeStep_; }
    bool IsBuilding() const { return building_; }
    // The item widgets (without the hidden templates), in list order.
    QList<QAbstractButton*> Items() const;
    QScrollBar* ScrollBar() const { return vsbScroll; }

signals:
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UserControl_Resize();
    void Build();
    void BuildChecks();
    void BuildOptions();
    void UnloadChecks();
    void UnloadOptions();
    void Arrange();
    void PlaceFrame();
    void Check_Click(qsizetype k);
    void optOption_Click(qsizetype k);
    void vsbScroll_Change(int value);
    void EnsureVisible(QWidget* item);
    qint32 PicInnerWidth() const;
    qint32 PicInnerHeight() const;
    qint32 ScrollBarWidth() const;

    QGroupBox* fMain = nullptr;
    QWidget* pic = nullptr;
    QScrollBar* vsbScroll = nullptr;
    QWidget* F = nullptr;
    QCheckBox* checkTemplate_ = nullptr;
    QRadioButton* optionTemplate_ = nullptr;
    QLabel* lblTest = nullptr;
    QList<QCheckBox*> Check;
    QList<QRadioButton*> optOption;

    PickerBinding binding_;
    QString dialName_;
    qint16 borderStyle_ = 1;
    qint32 itemWidth_ = 0;
    bool building_ = false;
    bool buildPending_ = false;
    qint16 arrangeMode_ = 0;
    qint16 rowGap_ = 0;
    qint16 columnGap_ = 0;

    // The layout in twips.
    qint32 picWidth_ = 0;
    qint32 picHeight_ = 0;
    qint32 fWidth_ = 0;
    qint32 fHeight_ = 10000;
    qint32 fTop_ = 0;
    qint32 columns_ = 0;
    qint32 visibleRows_ = 0;
    bool scrollShown_ = false;
    qint32 scrollRange_ = 0;
    qint32 scrollLargeStep_ = 0;
};
