#include "codelists/CDials.h"

bool CDials::Init(CApplication* application) {
    if (application)
        application_ = application;
    return application_ != nullptr;
}
