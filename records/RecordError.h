#pragma once

#include "db/ErrorInfo.h"

#include <QString>

// Reports the error being handled the way every record operation reports an
// unexpected failure: through ReportError, with the operation's Czech sentence.
class RecordError {
public:
    // Call only from inside a catch block.
    static void Report(const QString& text);
    // The number and description of the error being handled.
    static ErrorInfo Current();
};
