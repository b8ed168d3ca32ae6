#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// Greets the user on the first run, before the settings dialog asks for the catalogue.
class frmWelcome : public QDialog {
    Q_OBJECT

public:
    explicit frmWelcome(QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblProductName = nullptr;
    QFrame* Frame1 = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* OKButton = nullptr;
};
