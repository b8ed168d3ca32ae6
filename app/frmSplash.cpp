/*
 * Builds the frameless splash window: the logo on the left and the product name, a rule and the
 * version stacked on the right. The window is kept above other windows while it lives, and any key
 * or a click on its frame closes it.
 */
#include "app/frmSplash.h"

#include "base/Logo.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setFont(QFont(QStringLiteral("Arial"), 10));
    // Closing therefore only hides the window, and the owner's own delete is its one deletion.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    // The frame fills the whole window (the outer layout has no margins), so a press anywhere on
    // it is caught by this filter.
    Frame1->installEventFilter(this);

    imgLogo = new QLabel(Frame1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(Logo::Picture(96));

    lblProductName = new QLabel(QStringLiteral("Lumiskop"), Frame1);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    lblProductName->setFont(QFont(QStringLiteral("Arial"), 28, QFont::Bold));

    lblVersion = new QLabel(VersionText(), Frame1);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    Shape1 = new QFrame(Frame1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::HLine);

    auto* texts = new QVBoxLayout();
    // The stretches above and below centre the texts vertically beside the logo.
    texts->addStretch();
    texts->addWidget(lblProductName);
    texts->addWidget(Shape1);
    texts->addWidget(lblVersion);
    texts->addStretch();
    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->setContentsMargins(24, 24, 24, 24);
    frameLayout->setSpacing(24);
    frameLayout->addWidget(imgLogo);
    frameLayout->addLayout(texts);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame1);

    setOnTop(true);
}

frmSplash::~frmSplash() {
    setOnTop(false);
}

QString frmSplash::VersionText() {
    return QStringLiteral("Version %1.%2.%3")
        .arg(LUMISKOP_VERSION_MAJOR)
        .arg(LUMISKOP_VERSION_MINOR)
        .arg(LUMISKOP_VERSION_REVISION);
}

void frmSplash::setOnTop(bool onTop) {
    // Changing the flag of a shown window hides it; show it again where it was.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // In the constructor the window is not yet visible, so this does not show it early.
    if (wasVisible)
        show();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    Q_UNUSED(event);
    close();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Frame1 && event->type() == QEvent::MouseButtonPress) {
        close();
        // The press is consumed, so the frame does not also handle it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
