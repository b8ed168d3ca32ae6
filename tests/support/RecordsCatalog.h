#pragma once

#include "support/TestApplication.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class CApplication;
class QSqlQuery;

// A started application (TestApplication) on a catalogue prepared for the
// record tests: the users Admin, novak and svobodova (no passwords), the
// standard code lists, and a log of every write to the record tables
// (WRITE_LOG, filled by triggers) so that a test can check the order in which
// rows reach the catalogue. Records are added directly with AddRecord.
class RecordsCatalog {
public:
    RecordsCatalog();
    ~RecordsCatalog();

    bool IsValid() const { return valid_; }
    QString ErrorText() const { return error_; }
    QString Path() const { return app_.Catalog().Path(); }

    CApplication* Application() const { return &app_.Application(); }
    bool LogIn(const QString& userName);
    bool LogOut();
    qint32 UserID(const QString& userName);

    // Inserts a record of the kind with spatial localisation, owned by the
    // named user (empty: no owner), classified by top-level terms of
    // thesaurus 3; returns its identifier.
    qint32 AddRecord(const QString& name, const QString& owner = QStringLiteral("Admin"),
                     const QList<qint32>& terms = {10}, const QString& description = {});

    // Inserts count classified records (term 10) owned by Admin at once, for
    // long search results; returns the identifier of the first, the others
    // follow it. Their names repeat ("Alfa 7", "čáp 12", ...; every 97th is
    // Null) and so do their descriptions ("Popis 3"), so that sorts have ties.
    qint32 AddRecords(qint32 count);

    // One text per logged write, "<operation> <table> <ID>" ("I ODKAZ 5 3" for
    // links, with their kind), in the order they happened.
    QStringList WriteLog();
    void ClearWriteLog();

    // Whether the catalogue is on a PostgreSQL server (see TestServer).
    bool OnServer() const;
    // Makes the catalogue refuse every new row of the table (as a full disk or
    // a constraint would), or accept them again.
    void RefuseInserts(const QString& table, bool refuse = true);

    // A value read directly from the catalogue (first column of the first row).
    QVariant Scalar(const QString& sql, const QVariantList& values = {});
    void Exec(const QString& sql, const QVariantList& values = {});

private:
    void InstallWriteLog();
    void InstallServerWriteLog();
    static bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values);

    TestApplication app_;
    QString connectionName_;
    qint32 nextID_ = 900000;
    bool valid_ = false;
    QString error_;
};
