/*
 * Holds the one switch, starting off, that gates the message boxes shown here, and builds error
 * reports on the current DialogHost. The integer helpers stand apart from the messages.
 */
#include "base/mGlobFc.h"

#include "base/DialogHost.h"

namespace mGlobFc {

namespace {
bool showErrorFlag = false;
}

bool ShowError() {
    return showErrorFlag;
}

void SetShowError(bool value) {
    showErrorFlag = value;
}

void ShowWarning(const QString& text, const QString& title) {
    if (!showErrorFlag)
        return;
    DialogHost::Current().Message(text, title, DialogHost::Icon::Exclamation, DialogHost::Buttons::OK);
}

QString ErrorReportText(const ErrorInfo& error, const QString& text) {
    return text + LineBreak + LineBreak + QStringLiteral("Systémový popis výjimky:") + LineBreak +
           error.Description;
}

void ReportError(const ErrorInfo& error, const QString& text) {
    // An error number of 0 means no error is pending, so nothing is shown.
    if (error.Number == 0 || !showErrorFlag)
        return;
    DialogHost::Current().Message(ErrorReportText(error, text),
                                  QStringLiteral("Chyba č. ") + QString::number(error.Number),
                                  DialogHost::Icon::Critical, DialogHost::Buttons::OK);
}

qint32 NonNegative(qint32 x) {
    return x >= 0 ? x : 0;
}

qint32 MinOf(qint32 a, qint32 b) {
    // On equal values, both helpers return a.
    return b < a ? b : a;
}

qint32 MaxOf(qint32 a, qint32 b) {
    return b > a ? b : a;
}

} // namespace mGlobFc
