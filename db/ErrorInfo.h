#pragma once

#include <QString>
#include <QtGlobal>

// A pending error as the user is told of it: its number and the system's
// description. Number 0 means that no error is pending.
struct ErrorInfo {
    qint32 Number = 0;
    QString Description;
};
