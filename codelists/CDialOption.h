#pragma once

#include "codelists/ACDial.h"
#include "codelists/DialInit.h"
#include "db/Recordset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class ApplicationServices;
class CSetting;
class CSysDatabase;
class Connection;
class DialChangeListener;
class DialItems;
struct ErrorInfo;

// One single-choice code list bound to one field of a record: holds the chosen
// code as text, writes it into the record's joined row on save and reads it
// back on cancel. "0" and the empty text both mean that nothing is chosen.
//
// The collection holds one master per list (Init); every open record makes its
// own copy (InitCopy), which shares the master's connection and items, and
// gives it its record set (DataSource).
class CDialOption : public QObject, public ACDial, private DialInit {
    Q_OBJECT

public:
    enum StatusValue : qint32 {
        Created = DialInit::Created,
        Initialising = DialInit::Initialising,
        Ready = DialInit::Ready
    };

    explicit CDialOption(QObject* parent = nullptr);
    ~CDialOption() override;

    // --- ACDial ---------------------------------------------------------------
    qint32 TypeObject() const override { return SingleChoice; }
    QString Name() const override { return name_; }
    bool IsSelect() const override;
    void CancelUpdate() override;
    bool Update() override;
    // The stored code goes away with the record's own row; always true.
    bool Remove(qint32& ID) override;
    void DetachRecord() override { parentRecord_ = nullptr; }

    // --- Public operations ----------------------------------------------------
    QString OptionValue() const { return optionValue_; }
    // Stores the code even when it is the current one, so that every pick
    // reaches the record.
    void setOptionValue(const QString& code);

    ApplicationServices* Application() const { return source_.Application(); }
    qint32 ID() const { return id_; }
    // The record set is the record's; the list only refers to it.
    Recordset* DataSource() const { return dataSource_; }
    void setDataSource(Recordset* recordset);
    QString DataField() const { return dataField_; }
    void setDataField(const QString& name) { dataField_ = name; }
    QString SourceSQL() const { return sourceSQL_; }
    qint32 Status() const { return status_; }
    bool State() const { return state_; }

    // --- Internal to the program ----------------------------------------------
    // Builds the master of single-choice list number (1 to the catalogue count).
    bool Init(ApplicationServices* application, qint32 number);
    // Makes this object a copy of a ready master for a record; the record is
    // told of every write of the chosen code.
    bool InitCopy(const CDialOption* master, DialChangeListener* record);
    // The list's connection, shared by the master and all its copies.
    std::shared_ptr<::Connection> Connection() const { return source_.SharedConnection(); }
    // The items with ID and DESCRIPTION in a record set of the caller's own;
    // nullptr when the list holds no items.
    std::unique_ptr<Recordset> ItemList() const;

signals:
    void WillChange();
    // Declared for the pickers; this class does not raise it.
    void Change();
    void CancelChange();

private:
    void ReadCatalogue() override;
    void Close() override;
    void FailInit(const ErrorInfo& error, const QString& text) override;
    // Whether the record set stands on a row whose field can be written.
    bool IsBound() const;
    QString StoredValue() const;

    QString dataField_;
    QString optionValue_;
    bool state_ = false;

    QPointer<Recordset> dataSource_;
};
