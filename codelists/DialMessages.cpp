/*
 * Builds the Czech failure texts that both kinds of list show. It reports a failure either through
 * the common error report or in a critical message box.
 */
#include "codelists/DialMessages.h"

#include "base/ApplicationServices.h"
#include "base/DialogHost.h"
#include "base/mGlobFc.h"
#include "db/ServerLocation.h"
#include "sysdb/CSetting.h"

namespace DialMessages {

QString InitFailed(const QString& name, const CSetting* setting) {
    const QString& br = mGlobFc::LineBreak;
    // The database file is shown with its password removed; without settings that line stays
    // empty.
    return QStringLiteral("Číselník '") + name + QStringLiteral("' se nezdařilo inicializovat!") + br + br +
           QStringLiteral("Databáze... ") + br +
           (setting ? ServerLocation::WithoutPassword(setting->DatabaseFile()) : QString()) + br +
           QStringLiteral("je pravděpodobně poškozená.");
}

QString CopyFailed(const QString& name) {
    return QStringLiteral("Kopie číselníku '") + name + QStringLiteral("' se nezdařila!");
}

QString AssignmentFailed(const QString& name) {
    return QStringLiteral("Číselník '") + name + QStringLiteral("' se nezdařilo asociovat se záznamem!");
}

void ReportFailure(ApplicationServices* application, const ErrorInfo& error, const QString& text,
                   const QString& title) {
    // Without an application, the global error switch is turned on instead.
    if (application)
        application->setShowError(true);
    else
        mGlobFc::SetShowError(true);
    // A nonzero error number picks the common error report, which gets the text but not the title.
    if (error.Number != 0)
        mGlobFc::ReportError(error, text);
    else
        DialogHost::Current().Message(text, title, DialogHost::Icon::Critical, DialogHost::Buttons::OK);
}

} // namespace DialMessages
