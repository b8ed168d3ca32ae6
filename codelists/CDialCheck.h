#pragma once

#include "codelists/ACDial.h"
#include "codelists/DialInit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class ApplicationServices;
class CSetting;
class CSysDatabase;
class Connection;
class DialChangeListener;
class DialItems;
struct ErrorInfo;
class Recordset;

// One multi-choice code list bound to one record: the list's items with two
// marks each, the stored one (VALUE: the record has an association row for the
// item) and the edited one (NEWVALUE), -1 chosen, 0 not. The pickers change
// only the edited marks; Update turns the differences into inserts and deletes
// of association rows, CancelUpdate drops them.
//
// The collection holds one master per list (Init); every open record makes its
// own copy (InitCopy), which shares the master's connection and items and keeps
// its own marks, and assigns it to itself (Assignment).
class CDialCheck : public QObject, public ACDial, private DialInit {
    Q_OBJECT

public:
    enum StatusValue : qint32 {
        Created = DialInit::Created,
        Initialising = DialInit::Initialising,
        Assigning = 2,
        Ready = DialInit::Ready
    };

    explicit CDialCheck(QObject* parent = nullptr);
    ~CDialCheck() override;

    // --- ACDial ---------------------------------------------------------------
    qint32 TypeObject() const override { return MultiChoice; }
    QString Name() const override { return name_; }
    bool IsSelect() const override { return CheckCount() != 0; }
    void CancelUpdate() override;
    bool Update() override { return Update(QString()); }
    // ID 0 means the assigned record. True when the delete statement ran.
    bool Remove(qint32& ID) override;
    void DetachRecord() override { parentRecord_ = nullptr; }

    // --- Public operations ----------------------------------------------------
    // Binds the list to record ID: opens its association rows and sets both
    // marks from them. An empty query, group field or code field keeps the
    // current one.
    bool Assignment(qint32 ID, const QString& placeholder = QStringLiteral("?"), const QString& query = {},
                    const QString& groupField = {}, const QString& codeField = {});
    // The edited mark of the item with that code; false for an unknown code or
    // an unassigned list.
    bool CheckValue(const QString& code) const;
    void setCheckValue(const QString& code, bool value);
    // Writes the differences between the marks; a non-empty keyText replaces
    // the text written as the record identifier of new rows.
    bool Update(const QString& keyText);

    ApplicationServices* Application() const { return source_.Application(); }
    qint32 ID() const { return id_; }
    QString DestinationGroupID() const { return destinationGroupID_; }
    void setDestinationGroupID(const QString& name) { destinationGroupID_ = name; }
    QString DestinationID() const { return destinationID_; }
    void setDestinationID(const QString& name) { destinationID_ = name; }
    QString DestinationSQL() const { return destinationSQL_; }
    void setDestinationSQL(const QString& sql) { destinationSQL_ = sql; }
    QString SourceSQL() const { return sourceSQL_; }
    qint32 Status() const { return status_; }
    bool State() const { return state_; }
    // Sum of the edited marks while assigned: -n for n chosen items.
    qint32 CheckCount() const;

    // --- Internal to the program ----------------------------------------------
    // Builds the master of multi-choice list number (1 to the catalogue count).
    bool Init(ApplicationServices* application, qint32 number);
    // Makes this object a copy of a ready master for a record; the record is
    // told of every change of an edited mark.
    bool InitCopy(const CDialCheck* master, DialChangeListener* record);
    // The list's connection, shared by the master and all its copies.
    std::shared_ptr<::Connection> Connection() const { return source_.SharedConnection(); }
    // The items with ID, DESCRIPTION, VALUE and NEWVALUE as they are now, in a
    // record set of the caller's own; nullptr when the list holds no items.
    std::unique_ptr<Recordset> ItemList() const;

signals:
    void CheckChange();
    void Change();
    void CancelChange();

private:
    // The record's connection while the copy belongs to a record, else the
    // list's own.
    ::Connection* WritingConnection() const;
    void KeepMarksForRollback();
    void ReadCatalogue() override;
    void Close() override;
    void TakeItems() override { ResetMarks(); }
    void FailInit(const ErrorInfo& error, const QString& text) override;
    void ResetMarks();
    void Fail(qint32 status, const ErrorInfo& error, const QString& text, const QString& title);
    bool WriteItem(qsizetype item);
    void AddAssociationRow(qsizetype item);

    QString destinationSQL_;
    QString deleteSQL_;
    QString destinationGroupID_;
    QString destinationID_;
    qint32 assignedRecord_ = 0;
    QString recordKeyText_;
    bool state_ = false;

    // The association rows are released before the list's connection, which
    // the base part holds.
    QList<qint32> value_;
    QList<qint32> newValue_;
    std::unique_ptr<Recordset> associationRows_;
};
