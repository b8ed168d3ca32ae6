#pragma once

#include "db/ErrorInfo.h"

#include <QString>

class ApplicationServices;
class CSetting;

// The messages both kinds of code list show when they cannot be built, copied
// or bound to a record.
namespace DialMessages {

inline const QString InitTitle = QStringLiteral("Chyba při inicializaci číselníku...");
inline const QString AssignmentTitle = QStringLiteral("Chyba při asociaci číselníku...");

// "The list could not be initialised", naming the catalogue file, which is
// what the user has to look at.
QString InitFailed(const QString& name, const CSetting* setting);
QString CopyFailed(const QString& name);
QString AssignmentFailed(const QString& name);

// A list that cannot be built stops the work that needed it, so the message
// must be seen even during start-up: the error display is switched on first.
// A pending error goes through the common error report; a failure without an
// error number gets a plain critical box with the given title.
void ReportFailure(ApplicationServices* application, const ErrorInfo& error, const QString& text,
                   const QString& title);

} // namespace DialMessages
