#pragma once

#include <QDialog>

class CSetting;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings dialog. For now it has the database page: choosing the catalogue
// file and applying it, which re-runs the start-up chain and the login.
class frmSetting : public QDialog {
    Q_OBJECT

public:
    explicit frmSetting(QWidget* parent = nullptr);

    // Shows the dialog modally for the settings object.
    void Edit(CSetting* setting);

    QLabel* Label1 = nullptr;
    QLineEdit* txtDatabaseFile = nullptr;
    QPushButton* cmdOpen = nullptr;
    QLabel* lCaption = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

private slots:
    void cmdOpen_Click();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
    void SetChanged(bool changed);

    CSetting* setting_ = nullptr;
};
