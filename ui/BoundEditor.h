#pragma once

#include "ui/BoundField.h"
#include "ui/FieldWriter.h"

#include <QFocusEvent>
#include <QString>

// A Qt editor (a line edit, a plain text edit, a date edit) bound to a column
// through a FieldWriter: the binding, the save of a value the column refused
// and the report of it when the user leaves the editor are the same for every
// editor. An editor says only how what it shows becomes the column's value.
template <class Editor> class BoundEditor : public Editor, public BoundField {
public:
    void setDataSource(Recordset* source) override {
        writer_->setSource(source);
        Refresh();
    }
    Recordset* DataSource() const override { return writer_->Source(); }
    QString DataField() const override { return writer_->Field(); }
    bool HasRefusedValue() const override { return writer_->HasInvalidValue(); }

    bool CommitEdit() override {
        if (!HasRefusedValue())
            return true;
        // Try the value once more: the row may accept now what it refused before.
        if (WriteAgain())
            return true;
        this->setFocus();
        return writer_->ReportInvalid(true);
    }

    void setLocked(bool locked) { this->setReadOnly(locked); }
    bool Locked() const { return this->isReadOnly(); }

protected:
    BoundEditor(const QString& field, const QString& caption, QWidget* parent)
        : Editor(parent), writer_(new FieldWriter(this, field)) {
        writer_->setCaption(caption);
        // A cancelled row shows its stored value again.
        writer_->Refresh = [this] { Refresh(); };
    }

    void focusOutEvent(QFocusEvent* event) override {
        Editor::focusOutEvent(event);
        // Leaving a field with a value it cannot hold says so at once, once; a
        // menu or another window taking the focus is not leaving it.
        if (HasRefusedValue() && event->reason() != Qt::PopupFocusReason &&
            event->reason() != Qt::ActiveWindowFocusReason)
            writer_->ReportInvalid(false);
    }

    // Writes the refused value again on a save; true when the save may go on.
    virtual bool WriteAgain() = 0;

    FieldWriter* const writer_;
};
