#pragma once

#include "ui/BoundEditor.h"

#include <QLineEdit>

// A single-line text box bound to a column; locked, it still shows, selects
// and scrolls its text but cannot change it.
class BoundLineEdit : public BoundEditor<QLineEdit> {
    Q_OBJECT

public:
    BoundLineEdit(const QString& field, const QString& caption, QWidget* parent = nullptr);

    void Refresh() override;

protected:
    bool WriteAgain() override;

private:
    void Edited();
};
