#include "records/CDataFiles.h"

bool CDataFiles::Init(CApplication* application) {
    if (application)
        application_ = application;
    return application_ != nullptr;
}
