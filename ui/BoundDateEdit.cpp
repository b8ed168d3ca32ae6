#include "ui/BoundDateEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

// The day before the first date stands for "no date": the box shows it as
// empty text.
const QDate NullDate{1600, 12, 31};

} // namespace

BoundDateEdit::BoundDateEdit(const QString& field, const QString& caption, QWidget* parent)
    : BoundEditor(field, caption, parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("d.M.yyyy"));
    setDateRange(NullDate, LastDate);
    setSpecialValueText(QStringLiteral(" "));
    ShowDate({});
    connect(this, &QDateEdit::dateChanged, this, &BoundDateEdit::Edited);
}

void BoundDateEdit::Refresh() {
    writer_->Forget();
    ShowDate(writer_->StoredValue());
}

void BoundDateEdit::ShowDate(const QVariant& value) {
    QScopedValueRollback guard(showing_, true);
    const QDate date = value.isNull() ? QDate() : value.toDateTime().date();
    setDate(date.isValid() && date >= FirstDate ? date : NullDate);
}

bool BoundDateEdit::IsNull() const {
    return date() == NullDate;
}

void BoundDateEdit::EnterDate(const QDate& date) {
    setDate(date.isValid() ? date : NullDate);
}

void BoundDateEdit::Edited(const QDate& date) {
    if (showing_)
        return;
    const QVariant value = date == NullDate ? QVariant() : QVariant(date.startOfDay());
    if (writer_->Write(value) == FieldWriter::Result::Refused)
        Refresh();
}

bool BoundDateEdit::HasRefusedValue() const {
    // Whatever the box shows is a date the column holds (or none).
    return false;
}

bool BoundDateEdit::WriteAgain() {
    // Never asked: the box holds no refused value.
    return true;
}

void BoundDateEdit::keyPressEvent(QKeyEvent* event) {
    const bool clearing = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (clearing && !isReadOnly() && isEnabled() &&
        (IsNull() || lineEdit()->selectedText() == lineEdit()->text())) {
        EnterDate({});
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void BoundDateEdit::mousePressEvent(QMouseEvent* event) {
    // An empty box opens its calendar on today rather than on the empty stand-in.
    if (IsNull())
        calendarWidget()->setSelectedDate(QDate::currentDate());
    QDateEdit::mousePressEvent(event);
}
