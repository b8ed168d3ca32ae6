#include "sysdb/CSysDatabase.h"

bool CSysDatabase::Init(CApplication* application) {
    if (application)
        application_ = application;
    status_ = -1;
    return application_ != nullptr;
}

bool CSysDatabase::LogIn(const QString& UserName, qint32 UserID, const QString& Password) {
    Q_UNUSED(UserID);
    Q_UNUSED(Password);
    if (UserName.isEmpty())
        return false;
    activeUserName_ = UserName;
    state_ = -1;
    emit LogChange(true);
    return true;
}

bool CSysDatabase::LogOut() {
    bool cancel = false;
    emit BeforeLogOff(cancel);
    if (cancel)
        return false;
    activeUserName_.clear();
    state_ = 0;
    emit LogChange(false);
    return true;
}
