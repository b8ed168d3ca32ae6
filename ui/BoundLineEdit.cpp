#include "ui/BoundLineEdit.h"

#include "ui/FieldWriter.h"

#include <QFocusEvent>

BoundLineEdit::BoundLineEdit(const QString& field, const QString& caption, QWidget* parent)
    : QLineEdit(parent), writer_(new FieldWriter(this, field)) {
    writer_->setCaption(caption);
    writer_->Refresh = [this] { Refresh(); };
    connect(this, &QLineEdit::textEdited, this, &BoundLineEdit::Edited);
}

void BoundLineEdit::setDataSource(Recordset* source) {
    writer_->setSource(source);
    Refresh();
}

Recordset* BoundLineEdit::DataSource() const {
    return writer_->Source();
}

QString BoundLineEdit::DataField() const {
    return writer_->Field();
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

bool BoundLineEdit::CommitEdit() {
    if (!writer_->HasInvalidValue())
        return true;
    // Try the text once more: the row may accept now what it refused before.
    if (writer_->Write(text()) != FieldWriter::Result::Invalid)
        return true;
    setFocus();
    return writer_->ReportInvalid(true);
}

bool BoundLineEdit::HasRefusedValue() const {
    return writer_->HasInvalidValue();
}

void BoundLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving a field with a value it cannot hold says so at once, once.
    if (writer_->HasInvalidValue() && event->reason() != Qt::PopupFocusReason &&
        event->reason() != Qt::ActiveWindowFocusReason)
        writer_->ReportInvalid(false);
}
