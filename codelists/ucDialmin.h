#pragma once

#include "codelists/PickerBinding.h"

#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <memory>

class ACDial;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

// A code list in little space: a drop-down list for a single-choice list, a
// list box with a check box per line (in columns) for a multi-choice list.
// Choices are written straight into the bound list; the control follows the
// list when it saves or cancels.
class ucDialmin : public QWidget {
    Q_OBJECT

public:
    explicit ucDialmin(QWidget* parent = nullptr);

    void setDial(std::shared_ptr<ACDial> dial);
    std::shared_ptr<ACDial> Dial() const { return binding_.Dial(); }

    QString DialName() const { return dialName_; }
    void setDialName(const QString& name);
    bool Locked() const { return locked_; }
    void setLocked(bool locked);

    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // For tests and the page.
    qint32 ItemWidth() const { return itemWidth_; }
    // Columns of the list box (0 before the first layout with a known width).
    qint32 Columns() const { return columns_; }
    const QStringList& Codes() const { return codes_; }
    QComboBox* OptionList() const { return cmbOption; }
    QListWidget* CheckList() const { return lstCheck; }

signals:
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UserControl_Resize();
    void FillCheckList();
    void FillOptionList();
    void RefreshChecks();
    void RefreshSelection();
    void cmbOption_Click(int index);
    void lstCheck_ItemCheck(QListWidgetItem* item);

    QComboBox* cmbOption = nullptr;
    QListWidget* lstCheck = nullptr;
    QLabel* lblTest = nullptr;

    PickerBinding binding_;
    QStringList codes_;
    QString dialName_ = QStringLiteral("0");
    qint32 itemWidth_ = 0;
    qint32 columns_ = 0;
    bool building_ = false;
    bool locked_ = false;
};
