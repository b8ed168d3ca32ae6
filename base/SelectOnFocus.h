#pragma once

#include <QObject>

class QLineEdit;

// Gives a text box its whole text selected whenever it gets the focus, by Tab
// or by a click (the click itself would place the cursor, so the selection
// follows it).
class SelectOnFocus : public QObject {
    Q_OBJECT

public:
    static void Install(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
