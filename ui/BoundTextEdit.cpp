#include "ui/BoundTextEdit.h"

#include "ui/FieldWriter.h"

#include <QFocusEvent>
#include <QScopedValueRollback>

BoundTextEdit::BoundTextEdit(const QString& field, const QString& caption, QWidget* parent)
    : QPlainTextEdit(parent), writer_(new FieldWriter(this, field)) {
    writer_->setCaption(caption);
    writer_->Refresh = [this] { Refresh(); };
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field, as everywhere else on the page.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &BoundTextEdit::Edited);
}

void BoundTextEdit::setDataSource(Recordset* source) {
    writer_->setSource(source);
    Refresh();
}

Recordset* BoundTextEdit::DataSource() const {
    return writer_->Source();
}

QString BoundTextEdit::DataField() const {
    return writer_->Field();
}

void BoundTextEdit::Refresh() {
    QScopedValueRollback guard(showing_, true);
    writer_->Forget();
    // Stored line breaks are CR LF; the box edits plain line feeds.
    setPlainText(writer_->StoredValue().toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void BoundTextEdit::Edited() {
    if (showing_)
        return;
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (writer_->Write(text) == FieldWriter::Result::Refused)
        Refresh();
}

bool BoundTextEdit::CommitEdit() {
    if (!writer_->HasInvalidValue())
        return true;
    Edited();
    if (!writer_->HasInvalidValue())
        return true;
    setFocus();
    return writer_->ReportInvalid(true);
}

bool BoundTextEdit::HasRefusedValue() const {
    return writer_->HasInvalidValue();
}

void BoundTextEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (writer_->HasInvalidValue() && event->reason() != Qt::PopupFocusReason &&
        event->reason() != Qt::ActiveWindowFocusReason)
        writer_->ReportInvalid(false);
}
