#pragma once

#include "ui/BoundField.h"

#include <QLineEdit>

class FieldWriter;

// A single-line text box bound to a column; locked, it still shows, selects
// and scrolls its text but cannot change it.
class BoundLineEdit : public QLineEdit, public BoundField {
    Q_OBJECT

public:
    BoundLineEdit(const QString& field, const QString& caption, QWidget* parent = nullptr);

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
};
