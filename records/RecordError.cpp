#include "records/RecordError.h"

#include "app/mGlobFc.h"
#include "sysdb/DbError.h"

#include <exception>

void RecordError::Report(const QString& text) {
    mGlobFc::ReportError(Current(), text);
}

ErrorInfo RecordError::Current() {
    try {
        throw;
    } catch (const DbError& error) {
        return error.Info();
    } catch (const std::exception& error) {
        return ErrorInfo{DbError::EngineFailure, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        return ErrorInfo{DbError::EngineFailure, QStringLiteral("Neznámá chyba.")};
    }
}
