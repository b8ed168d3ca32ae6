/*
 * Declares the splash window, whose child widgets are public fields filled by the constructor, and
 * the key and event-filter overrides through which a key or a click closes it.
 */
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

// The window shown on top of everything while the program starts.
class frmSplash : public QWidget {
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    QFrame* Frame1 = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QFrame* Shape1 = nullptr;

    static QString VersionText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOnTop(bool onTop);
};
