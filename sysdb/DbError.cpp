/*
 * Builds the layer's errors from a number and description, keeping the description as UTF-8 bytes
 * for what().
 */
#include "sysdb/DbError.h"

DbError::DbError(qint32 number, const QString& description)
    : info_{number, description}, what_(description.toUtf8()) {}

DbError DbError::Conflict() {
    return DbError(WriteConflict,
                   QStringLiteral("Záznam mezitím změnil nebo odstranil jiný uživatel. Změny nebyly zapsány; "
                                  "načtěte záznam znovu."));
}
