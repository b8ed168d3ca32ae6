/*
 * Builds the layer's error with its number and description stored as ErrorInfo; what() returns
 * that description encoded as UTF-8.
 */
#include "db/DbError.h"

DbError::DbError(qint32 number, const QString& description)
    : info_{number, description}, what_(description.toUtf8()) {}

DbError DbError::Conflict() {
    return DbError(WriteConflict,
                   QStringLiteral("Záznam mezitím změnil nebo odstranil jiný uživatel. Změny nebyly zapsány; "
                                  "načtěte záznam znovu."));
}

ErrorInfo DbError::CurrentInfo() {
    try {
        // Rethrows the exception being handled so the catch clauses below can sort it; with none
        // active this calls std::terminate.
        throw;
    } catch (const DbError& error) {
        return error.Info();
    } catch (const std::exception& error) {
        return ErrorInfo{EngineFailure, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        return ErrorInfo{EngineFailure, QStringLiteral("Neznámá chyba.")};
    }
}
