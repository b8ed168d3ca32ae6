#pragma once

#include "ui/BoundEditor.h"

#include <QPlainTextEdit>

// A multi-line text box with a vertical scroll bar, bound to a column.
class BoundTextEdit : public BoundEditor<QPlainTextEdit> {
    Q_OBJECT

public:
    BoundTextEdit(const QString& field, const QString& caption, QWidget* parent = nullptr);

    void Refresh() override;

protected:
    bool WriteAgain() override;

private:
    void Edited();

    bool showing_ = false;
};
