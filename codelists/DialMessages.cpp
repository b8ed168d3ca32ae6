#include "codelists/DialMessages.h"

#include "app/CApplication.h"
#include "app/CSetting.h"
#include "app/DialogHost.h"
#include "app/mGlobFc.h"
#include "db/ServerLocation.h"

namespace DialMessages {

QString InitFailed(const QString& name, const CSetting* setting) {
    const QString& br = mGlobFc::LineBreak;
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

void ReportFailure(CApplication* application, const ErrorInfo& error, const QString& text,
                   const QString& title) {
    if (application)
        application->setShowError(true);
    else
        mGlobFc::SetShowError(true);
    if (error.Number != 0)
        mGlobFc::ReportError(error, text);
    else
        DialogHost::Current().Message(text, title, DialogHost::Icon::Critical, DialogHost::Buttons::OK);
}

} // namespace DialMessages
