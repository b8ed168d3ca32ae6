#pragma once

#include "ui/BoundField.h"

#include <QPlainTextEdit>

class FieldWriter;

// A multi-line text box with a vertical scroll bar, bound to a column.
class BoundTextEdit : public QPlainTextEdit, public BoundField {
    Q_OBJECT

public:
    BoundTextEdit(const QString& field, const QString& caption, QWidget* parent = nullptr);

    void setDataSource(Recordset* source) override;
    Recordset* DataSource() const override;
    QString DataField() const override;
    void Refresh() override;
    bool CommitEdit() override;
    bool HasRefusedValue() const override;
    void setLocked(bool locked) { setReadOnly(locked); }
    bool Locked() const { return isReadOnly(); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Edited();

    FieldWriter* writer_;
    bool showing_ = false;
};
