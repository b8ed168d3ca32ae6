/*
 * Builds the fixed-size welcome dialog: the logo, product name, a rule and a greeting inside a
 * boxed frame, with one OK button below that accepts it.
 */
#include "app/frmWelcome.h"

#include "base/Logo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmWelcome::frmWelcome(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(QStringLiteral("První spuštění aplikace"));
    setModal(true);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    imgLogo = new QLabel(Frame1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(Logo::Picture(64));
    lblProductName = new QLabel(QStringLiteral("Lumiskop"), Frame1);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    lblProductName->setFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
    Shape1 = new QFrame(Frame1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::HLine);
    Label2 = new QLabel(
        QStringLiteral("Vítáme Vás v aplikaci Lumiskop.\nProsím proveďte nezbytnou konfiguraci."), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK is also pressed by Enter.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout();
    texts->addWidget(lblProductName);
    texts->addWidget(Shape1);
    texts->addWidget(Label2);
    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->addWidget(imgLogo);
    frameLayout->addLayout(texts);
    auto* buttons = new QHBoxLayout();
    // The stretch pushes the button to the right edge.
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    // Taken only after every widget is in the layout, so the fixed size fits the finished contents
    // and the dialog cannot be resized.
    setFixedSize(sizeHint());
}
