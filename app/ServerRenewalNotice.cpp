/*
 * Receives session renewals from ServerSession and turns them into one deferred information
 * message.
 */
#include "app/ServerRenewalNotice.h"

#include "base/DialogHost.h"
#include "base/mGlobFc.h"
#include "db/ServerSession.h"

#include <QTimer>

ServerRenewalNotice::ServerRenewalNotice(QObject* parent) : QObject(parent) {
    // The session keeps this callback until the destructor clears it, so it is never called on a
    // deleted notice.
    ServerSession::SetRenewalNotice([this](const QString& catalogue) { Renewed(catalogue); });
}

ServerRenewalNotice::~ServerRenewalNotice() {
    ServerSession::SetRenewalNotice({});
}

QString ServerRenewalNotice::Text(const QString& catalogue) {
    return QStringLiteral("Spojení se serverem katalogu '%1' bylo přerušeno a program ho obnovil.")
               .arg(catalogue) +
           mGlobFc::LineBreak +
           QStringLiteral("Rozpracované změny zůstaly zachovány. Operaci, která se mezitím nezdařila, "
                          "zopakujte.");
}

void ServerRenewalNotice::Renewed(const QString& catalogue) {
    catalogue_ = catalogue;
    // Only the last catalogue is kept: two sessions renewed in one operation give one message
    // naming the second.
    if (pending_)
        return;
    pending_ = true;
    // A zero timer runs Show from the event loop, after the current operation has returned.
    QTimer::singleShot(0, this, &ServerRenewalNotice::Show);
}

void ServerRenewalNotice::Show() {
    pending_ = false;
    DialogHost::Current().Message(Text(catalogue_), QStringLiteral("Spojení se serverem obnoveno"),
                                  DialogHost::Icon::Information, DialogHost::Buttons::OK);
}
