/*
 * Supplies identifier quoting, the generated key of an insert, and the translation of a Qt SQL
 * error into a DbError.
 */
#include "sysdb/SqlEngine.h"

#include <QSqlError>
#include <QSqlQuery>

QString SqlEngine::QuoteName(const QString& name) const {
    QString quoted = name;
    // Embedded quotes are doubled, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QVariant SqlEngine::GeneratedKey(const QSqlQuery& insert) const {
    return insert.lastInsertId();
}

DbError SqlEngine::ErrorFrom(const QSqlError& error, const QString& whatFailed) const {
    bool ok = false;
    qint32 number = error.nativeErrorCode().toInt(&ok);
    // A code that is not a number, or is zero, becomes EngineFailure.
    if (!ok || number == 0)
        number = DbError::EngineFailure;
    QString detail = error.databaseText().trimmed();
    if (detail.isEmpty())
        detail = error.text().trimmed();
    if (detail.isEmpty())
        return DbError(number, whatFailed);
    return DbError(number, whatFailed + QLatin1Char(' ') + detail);
}
