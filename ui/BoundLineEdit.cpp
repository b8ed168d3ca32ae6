/*
 * Binds a single-line box to a column through writer_: each edit is written as typed, and a
 * refused write puts the stored text back.
 */
#include "ui/BoundLineEdit.h"

BoundLineEdit::BoundLineEdit(const QString& field, const QString& caption, QWidget* parent)
    : BoundEditor(field, caption, parent) {
    connect(this, &QLineEdit::textEdited, this, &BoundLineEdit::Edited);
}

void BoundLineEdit::Refresh() {
    writer_->Forget();
    setText(writer_->StoredValue().toString());
    setCursorPosition(0);
}

void BoundLineEdit::Edited() {
    if (writer_->Write(text()) == FieldWriter::Result::Refused)
        Refresh();
}

bool BoundLineEdit::WriteAgain() {
    // Only a value the column cannot hold counts as a failure.
    return writer_->Write(text()) != FieldWriter::Result::Invalid;
}
