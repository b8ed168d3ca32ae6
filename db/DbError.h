#pragma once

#include "db/ErrorInfo.h"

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
    // Further numbers of the layer's own failures, chosen from the numbers the
    // catalogue's users already know from the engine the program grew up on.
    static constexpr qint32 EngineFailure = 3000; // the engine failed without a number of its own
    static constexpr qint32 FileNotFound = 3024;  // the catalogue file does not exist
    static constexpr qint32 NotAFile = 3044;      // the path names a folder or nothing usable
    static constexpr qint32 UnrecognizedFormat =
        3343;                                        // not an SQLite catalogue (Access file, empty, foreign)
    static constexpr qint32 FieldTooSmall = 3163;    // text longer than the column's declared length
    static constexpr qint32 WriteConflict = 3197;    // the row was changed or deleted by someone else
    static constexpr qint32 TypeConversion = 3421;   // a value that the column's type cannot hold
    static constexpr qint32 ObjectOpen = 3705;       // operation not allowed while the object is open
    static constexpr qint32 ConnectionClosed = 3709; // the connection is closed or gone
    static constexpr qint32 OperationCancelled = 3712; // a WillChangeField handler refused the change
    static constexpr qint32 CatalogueBusy = 3260;      // another program holds the catalogue's lock too long
    static constexpr qint32 CatalogueReadOnly = 3027;  // the catalogue file or its folder cannot be written
    static constexpr qint32 SessionLost = 3151; // the server ended the session or the line to it failed
    static constexpr qint32 ServerNotAnswering = 3234; // the server gave no answer within the deadline
    static constexpr qint32 NoRights = 3112;           // the server refuses the user access to a table

    // The row to be written was changed or removed by someone else meanwhile.
    static DbError Conflict();
    // The number and description of the exception being handled (call only
    // inside a catch block): a DbError's own, else EngineFailure and the text.
    static ErrorInfo CurrentInfo();

    DbError(qint32 number, const QString& description);

    qint32 Number() const { return info_.Number; }
    QString Description() const { return info_.Description; }
    const ErrorInfo& Info() const { return info_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    ErrorInfo info_;
    QByteArray what_;
};
