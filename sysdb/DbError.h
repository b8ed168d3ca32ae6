#pragma once

#include "app/ErrorInfo.h"

#include <QByteArray>
#include <QString>
#include <exception>

// The error every operation of the record-set layer throws: the engine's native
// error number where there is one, else one of the layer's own numbers below.
class DbError : public std::exception {
public:
    static constexpr qint32 NoCurrentRow = 3021;
    static constexpr qint32 NoSuchField = 3265;
    static constexpr qint32 ObjectClosed = 3704;
    static constexpr qint32 NotAllowedInMode = 3251;
    static constexpr qint32 NotAllowedInContext = 3219;

    DbError(qint32 number, const QString& description);

    qint32 Number() const { return info_.Number; }
    QString Description() const { return info_.Description; }
    const ErrorInfo& Info() const { return info_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    ErrorInfo info_;
    QByteArray what_;
};
