/*
 * Connects one widget to one column of a record set's current row. Write stores an entry and sorts
 * the outcome into four results. When the column throws on a value, the writer keeps that value's
 * text and the error's reason, so ReportInvalid can warn about it at most once per distinct text
 * unless asked again. A listener on the source's row-change signal calls the Refresh callback when
 * a row is undone, but not during the writer's own writes.
 */
#include "ui/FieldWriter.h"

#include "base/mGlobFc.h"
#include "db/Recordset.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

// The layer says why in parentheses at the end of its text ("očekává se
// číslo", "nejvýše 255 znaků"); the user reads that part.
QString ReasonOf(const DbError& error) {
    // Captures the last parenthesised group at the end of the text, with an optional full stop
    // after it: "Write failed (too long)." gives "too long". Without such a group the whole
    // description is used.
    static const QRegularExpression tail(QStringLiteral("\\(([^()]*)\\)\\.?$"));
    const QRegularExpressionMatch match = tail.match(error.Description());
    return match.hasMatch() ? match.captured(1) : error.Description();
}

} // namespace

FieldWriter::FieldWriter(QWidget* element, QString field)
    : QObject(element), element_(element), field_(std::move(field)), caption_(field_) {}

void FieldWriter::setSource(Recordset* source) {
    // Drops the listener on the previous source, so only the current one can trigger Refresh.
    disconnect(connection_);
    source_ = source;
    invalid_ = false;
    if (source_)
        connection_ =
            connect(source_, &Recordset::RecordChangeComplete, this,
                    [this](EventReasonEnum reason, qint32) { source_RecordChangeComplete(reason); });
}

void FieldWriter::source_RecordChangeComplete(qint32 reason) {
    // A cancelled row shows its stored values again, in every element bound to it.
    if (writing_ || (reason != adRsnUndoUpdate && reason != adRsnUndoAddNew))
        return;
    if (!source_ || source_->State() != adStateOpen || source_->IsEOF() || source_->IsBOF())
        return;
    invalid_ = false;
    if (Refresh)
        Refresh();
}

QVariant FieldWriter::StoredValue() const {
    try {
        if (source_ && source_->State() == adStateOpen && !source_->IsEOF() && !source_->IsBOF())
            return source_->Value(field_);
    } catch (const DbError&) {
        // A row that cannot be read shows nothing.
    }
    return {};
}

FieldWriter::Result FieldWriter::Write(const QVariant& value) {
    if (!source_ || source_->State() != adStateOpen || source_->IsEOF() || source_->IsBOF())
        return Result::Unbound;
    QScopedValueRollback guard(writing_, true);
    try {
        const bool accepted = source_->setValue(field_, value);
        invalid_ = false;
        return accepted ? Result::Written : Result::Refused;
    } catch (const DbError& error) {
        // A different refused text, or a refusal after an accepted value, may be warned about
        // again; the same text refused twice in a row is reported once.
        if (!invalid_ || invalidText_ != value.toString())
            reported_ = false;
        invalid_ = true;
        invalidText_ = value.toString();
        reason_ = ReasonOf(error);
        return Result::Invalid;
    }
}

bool FieldWriter::ReportInvalid(bool again) {
    if (!invalid_)
        return true;
    if (again || !reported_) {
        reported_ = true;
        mGlobFc::ShowWarning(
            QStringLiteral("Pole '") + caption_ + QStringLiteral("' nepřijme hodnotu '") + invalidText_ +
                QStringLiteral("': ") + reason_ + QStringLiteral(".") + mGlobFc::LineBreak +
                QStringLiteral("Opravte ji prosím; dokud ji neopravíte, záznam nelze uložit."),
            QStringLiteral("Neplatná hodnota"));
    }
    return false;
}
