#include "sysdb/DbError.h"

DbError::DbError(qint32 number, const QString& description)
    : info_{number, description}, what_(description.toUtf8()) {}
