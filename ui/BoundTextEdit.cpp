#include "ui/BoundTextEdit.h"

#include <QScopedValueRollback>

BoundTextEdit::BoundTextEdit(const QString& field, const QString& caption, QWidget* parent)
    : BoundEditor(field, caption, parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field, as everywhere else on the page.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &BoundTextEdit::Edited);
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

bool BoundTextEdit::WriteAgain() {
    Edited();
    return !writer_->HasInvalidValue();
}
