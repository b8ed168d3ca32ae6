/*
 * Returns the installed host, or else a Qt host created on first use and kept for the program's
 * life.
 */
#include "base/DialogHost.h"

#include "base/QtDialogHost.h"

namespace {
DialogHost* installedHost = nullptr;
}

DialogHost& DialogHost::Current() {
    if (installedHost)
        return *installedHost;
    static QtDialogHost qtHost;
    return qtHost;
}

void DialogHost::Install(DialogHost* host) {
    installedHost = host;
}
