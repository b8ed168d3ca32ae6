/*
 * Reports the handled error with DbError's current information and the caller's text.
 */
#include "records/RecordError.h"

#include "base/mGlobFc.h"
#include "db/DbError.h"

void RecordError::Report(const QString& text) {
    mGlobFc::ReportError(Current(), text);
}

ErrorInfo RecordError::Current() {
    return DbError::CurrentInfo();
}
