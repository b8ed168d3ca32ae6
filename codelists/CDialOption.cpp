/*
 * Implements a single-choice code list whose choice is kept in a column of the record's own row,
 * named like the list, not in separate rows. setDataSource reads the stored code, setOptionValue
 * changes it and flags a change, Update writes it to the current row and CancelUpdate reads it
 * again. A null column reads as the code "0", which counts as nothing chosen.
 */
#include "codelists/CDialOption.h"

#include "base/ApplicationServices.h"
#include "sysdb/CSetting.h"
#include "base/DialogHost.h"
#include "base/StringTable.h"
#include "base/mGlobFc.h"
#include "codelists/DialChangeListener.h"
#include "codelists/DialItems.h"
#include "codelists/DialMessages.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "sysdb/CSysDatabase.h"

namespace {

// Catalogue entries of single-choice list j: 20000 + 100 j and the one after it.
constexpr qint32 CatalogueBase = 20000;
constexpr qint32 CatalogueStep = 100;

const QString NothingChosen = QStringLiteral("0");

} // namespace

CDialOption::CDialOption(QObject* parent) : QObject(parent) {}

CDialOption::~CDialOption() = default;

void CDialOption::ReadCatalogue() {
    // List 2 reads its name from entry 20200 and its source query from entry 20201.
    const qint32 entry = CatalogueBase + CatalogueStep * id_;
    name_ = StringTable::Load(entry);
    sourceSQL_ = StringTable::Load(entry + 1);
    // The record keeps the chosen code in the column named after the list.
    dataField_ = name_;
}

void CDialOption::Close() {
    source_.Release();
}

void CDialOption::FailInit(const ErrorInfo& error, const QString& text) {
    status_ = Initialising;
    state_ = false;
    DialMessages::ReportFailure(source_.Application(), error, text, DialMessages::InitTitle);
}

bool CDialOption::Init(ApplicationServices* application, qint32 number) {
    return InitMaster(application, number);
}

bool CDialOption::InitCopy(const CDialOption* master, DialChangeListener* record) {
    return InitCopyOf(master, record);
}

QString CDialOption::StoredValue() const {
    // Needs dataSource_ to be set; every caller checks for this first.
    const QVariant value = dataSource_->Value(dataField_);
    return value.isNull() ? NothingChosen : value.toString();
}

void CDialOption::setDataSource(Recordset* recordset) {
    dataSource_ = recordset;
    // A null record set only unbinds and keeps the last value.
    if (!recordset)
        return;
    try {
        optionValue_ = StoredValue();
    } catch (const DbError& error) {
        QString text =
            QStringLiteral("Číselník '") + name_ + QStringLiteral("' se nezdařilo svázat s datovým zdrojem!");
        if (dataField_.isEmpty())
            text += mGlobFc::LineBreak + QStringLiteral("Není uvedena datová položka.");
        mGlobFc::ReportError(error.Info(), text);
    } catch (...) {
        mGlobFc::ReportError(DbError::CurrentInfo(),
                             QStringLiteral("Číselník '") + name_ +
                                 QStringLiteral("' se nezdařilo svázat s datovým zdrojem!"));
    }
}

void CDialOption::setOptionValue(const QString& code) {
    optionValue_ = code;
    state_ = true;
    emit WillChange();
    if (parentRecord_)
        parentRecord_->NotifyDialChange(this);
}

bool CDialOption::IsBound() const {
    // Bound only when the record set is open, positioned on a row and given a column name.
    return dataSource_ && dataSource_->State() == adStateOpen && !dataSource_->IsEOF() &&
           !dataSource_->IsBOF() && !dataField_.isEmpty();
}

bool CDialOption::Update() {
    try {
        if (!IsBound())
            return false;
        // Without a change nothing is written, and the call still succeeds.
        if (state_)
            dataSource_->Update({dataField_}, {optionValue_});
    } catch (...) {
        mGlobFc::ReportError(DbError::CurrentInfo(), QStringLiteral("Záznam se nezdařilo zapsat!"));
        return false;
    }
    return true;
}

void CDialOption::CancelUpdate() {
    try {
        if (!IsBound())
            return;
        optionValue_ = StoredValue();
    } catch (...) {
        mGlobFc::ReportError(DbError::CurrentInfo(), QStringLiteral("Záznam se nezdařilo přečíst!"));
        return;
    }
    emit CancelChange();
}

bool CDialOption::IsSelect() const {
    // An empty code and "0" both mean nothing is chosen.
    return !optionValue_.isEmpty() && optionValue_ != NothingChosen;
}

bool CDialOption::Remove(qint32& ID) {
    Q_UNUSED(ID);
    // The choice lives in the record's own row, so nothing is deleted; only the change flag is
    // cleared.
    state_ = false;
    return true;
}

std::unique_ptr<Recordset> CDialOption::ItemList() const {
    if (!source_.Items())
        return nullptr;
    // Unlike the multi-choice list, no marks are passed.
    return source_.Items()->MakeItemList();
}
