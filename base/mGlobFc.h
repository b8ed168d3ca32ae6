#pragma once

#include "db/ErrorInfo.h"

#include <QString>
#include <QtGlobal>

// Program-wide message procedures and small integer helpers.
namespace mGlobFc {

// While the splash window is on top, messages would hide behind it: they stay
// silent until the application switches this on, and it then stays on.
bool ShowError();
void SetShowError(bool value);

// An exclamation box with an OK button, shown only once ShowError is on.
void ShowWarning(const QString& text, const QString& title);

// A critical box titled "Chyba č. <number>" with the text and the system
// description, shown only for a pending error and once ShowError is on.
void ReportError(const ErrorInfo& error, const QString& text);

// The body ReportError shows for an error.
QString ErrorReportText(const ErrorInfo& error, const QString& text);

// Joins message lines the way every message of the program is joined.
inline const QString LineBreak = QStringLiteral("\r\n");

qint32 NonNegative(qint32 x);
qint32 MinOf(qint32 a, qint32 b);
qint32 MaxOf(qint32 a, qint32 b);

} // namespace mGlobFc
