/*
 * Carries out the two ways a code list gets ready, calling the list's own ReadCatalogue, Close,
 * TakeItems and FailInit at fixed points. status_ stays Initialising throughout and turns Ready
 * only when every step has succeeded.
 */
#include "codelists/DialInit.h"

#include "codelists/DialMessages.h"
#include "db/DbError.h"

#include <exception>

bool DialInit::InitMaster(ApplicationServices* application, qint32 number) {
    status_ = Initialising;
    // An early check that fails returns without a message and leaves status_ at Initialising.
    if (!TakeApplication(application) || !TakeNumber(number) || !source_.CatalogueReady())
        return false;
    try {
        Close();
        source_.Load(sourceSQL_);
        TakeItems();
    } catch (const DbError& error) {
        FailInit(error.Info(), DialMessages::InitFailed(name_, source_.Setting()));
        return false;
    } catch (const std::exception&) {
        // Other exceptions are reported with a default ErrorInfo.
        FailInit({}, DialMessages::InitFailed(name_, source_.Setting()));
        return false;
    }
    status_ = Ready;
    return true;
}

bool DialInit::InitCopyOf(const DialInit* master, DialChangeListener* record) {
    status_ = Initialising;
    if (!master || master->status_ != Ready)
        return false;
    try {
        // Taken before Close lets go of this list's source, which is the
        // master's own when a list is made a copy of itself.
        const DialSource shared = master->source_;
        id_ = master->id_;
        ReadCatalogue();
        Close();
        source_.ShareFrom(shared);
        TakeItems();
        parentRecord_ = record;
    } catch (const std::exception&) {
        FailInit({}, DialMessages::CopyFailed(name_));
        return false;
    }
    status_ = Ready;
    return true;
}

bool DialInit::TakeApplication(ApplicationServices* application) {
    if (application)
        source_.TakeApplication(application);
    return source_.Application() != nullptr;
}

bool DialInit::TakeNumber(qint32 number) {
    // A list that already has a number keeps it, whatever number is passed. Only the first number
    // taken triggers ReadCatalogue, and 0 with no number yet fails.
    if (id_ != 0)
        return true;
    if (number == 0)
        return false;
    id_ = number;
    ReadCatalogue();
    return true;
}
