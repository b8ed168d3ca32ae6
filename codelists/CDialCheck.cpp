/*
 * Implements a multi-choice code list bound to one record. It keeps two parallel mark lists with
 * one entry per item, value_ for what is stored and newValue_ for what is edited, each mark -1 or
 * 0. The DialInit base is served through the ReadCatalogue, TakeItems, Close and FailInit
 * overrides. Assignment opens the record's association rows and sets both marks from them, and
 * setCheckValue changes only the edited marks. Update turns each differing item into an insert or
 * delete of an association row and then copies the edited mark into the stored one; CancelUpdate
 * copies the stored marks back. Writes use the record's connection while the copy belongs to a
 * record.
 */
#include "codelists/CDialCheck.h"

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

#include <QPointer>

namespace {

// Catalogue entries of multi-choice list i: 10000 + 100 i and the three after it.
constexpr qint32 CatalogueBase = 10000;
constexpr qint32 CatalogueStep = 100;

const QString GroupIDField = QStringLiteral("GROUPID");
const QString CodeField = QStringLiteral("ID");
// Marks where Remove puts the record number in the delete statement.
const QString Placeholder = QStringLiteral("?");

// Only the classification list carries the term's parent and thesaurus; the
// program writes top-level terms of thesaurus 3.
const QString ClassificationName = QStringLiteral("CZKS");
const QString SubIDField = QStringLiteral("SUBID");
const QString ThesaurusField = QStringLiteral("TYPETEZAUR");
constexpr qint32 TopLevelTerm = 0;
constexpr qint32 ClassificationThesaurus = 3;

// Chosen is -1, so summing the marks gives minus the number of chosen items.
constexpr qint32 Chosen = -1;
constexpr qint32 NotChosen = 0;

} // namespace

CDialCheck::CDialCheck(QObject* parent) : QObject(parent) {}

CDialCheck::~CDialCheck() = default;

void CDialCheck::ReadCatalogue() {
    // For list 3 this reads entries 10300 (name), 10301 (source query), 10302 (destination query)
    // and 10303 (delete query).
    const qint32 entry = CatalogueBase + CatalogueStep * id_;
    name_ = StringTable::Load(entry);
    sourceSQL_ = StringTable::Load(entry + 1);
    destinationSQL_ = StringTable::Load(entry + 2);
    deleteSQL_ = StringTable::Load(entry + 3);
    destinationGroupID_ = GroupIDField;
    destinationID_ = CodeField;
}

void CDialCheck::Close() {
    // The association rows go before the shared source is released.
    associationRows_.reset();
    state_ = false;
    value_.clear();
    newValue_.clear();
    source_.Release();
}

// Sizes both mark lists to the item count with every mark unchosen; with no items both lists are
// empty.
void CDialCheck::ResetMarks() {
    const qsizetype count = source_.Items() ? source_.Items()->Count() : 0;
    value_.fill(NotChosen, count);
    newValue_.fill(NotChosen, count);
}

void CDialCheck::Fail(qint32 status, const ErrorInfo& error, const QString& text, const QString& title) {
    status_ = status;
    state_ = false;
    DialMessages::ReportFailure(source_.Application(), error, text, title);
}

void CDialCheck::FailInit(const ErrorInfo& error, const QString& text) {
    Fail(Initialising, error, text, DialMessages::InitTitle);
}

bool CDialCheck::Init(ApplicationServices* application, qint32 number) {
    return InitMaster(application, number);
}

bool CDialCheck::InitCopy(const CDialCheck* master, DialChangeListener* record) {
    return InitCopyOf(master, record);
}

bool CDialCheck::Assignment(qint32 ID, const QString& placeholder, const QString& query,
                            const QString& groupField, const QString& codeField) {
    status_ = Assigning;
    if (!query.isEmpty())
        destinationSQL_ = query;
    if (!groupField.isEmpty())
        destinationGroupID_ = groupField;
    if (!codeField.isEmpty())
        destinationID_ = codeField;
    // The record number as text replaces the placeholder and is also the default group value of
    // new rows; Update(keyText) can replace the latter.
    const QString recordText = QString::number(ID);
    recordKeyText_ = recordText;

    try {
        // The old binding is dropped first, so a failure below leaves the list unassigned rather
        // than still bound to the previous record.
        associationRows_.reset();
        state_ = false;
        if (!source_.Items() || !source_.SharedConnection()) {
            // Never initialised: there is nothing to bind and no error to name.
            Fail(Assigning, {}, DialMessages::AssignmentFailed(name_), DialMessages::AssignmentTitle);
            return false;
        }
        QString sql = destinationSQL_;
        // Every occurrence is replaced; for "… WHERE GROUPID = ?" and ID 57 the text becomes "… =
        // 57".
        if (!placeholder.isEmpty())
            sql.replace(placeholder, recordText);
        auto rows = std::make_unique<Recordset>();
        // Opened static with optimistic locking, so that Update can later add and delete rows
        // through this same set.
        rows->Open(sql, WritingConnection(), adOpenStatic, adLockOptimistic);
        assignedRecord_ = ID;
        // Marks are cleared before reading, so items with no row stay unchosen.
        ResetMarks();
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
            // Rows of codes the list does not hold (another list's rows of a
            // shared table among them) are left alone.
            const qsizetype item = source_.Items()->Find(rows->Value(destinationID_).toString());
            if (item >= 0) {
                value_[item] = Chosen;
                newValue_[item] = Chosen;
            }
        }
        // The rows are kept only after every row has been read.
        associationRows_ = std::move(rows);
    } catch (const DbError& error) {
        Fail(Assigning, error.Info(), DialMessages::AssignmentFailed(name_), DialMessages::AssignmentTitle);
        return false;
    } catch (const std::exception&) {
        Fail(Assigning, {}, DialMessages::AssignmentFailed(name_), DialMessages::AssignmentTitle);
        return false;
    }
    status_ = Ready;
    state_ = true;
    return true;
}

bool CDialCheck::CheckValue(const QString& code) const {
    if (!state_ || !source_.Items())
        return false;
    const qsizetype item = source_.Items()->Find(code);
    return item >= 0 && newValue_.at(item) != NotChosen;
}

void CDialCheck::setCheckValue(const QString& code, bool value) {
    if (!state_ || !source_.Items())
        return;
    const qsizetype item = source_.Items()->Find(code);
    const qint32 mark = value ? Chosen : NotChosen;
    // An unknown code or an unchanged mark sends no signal and tells the record nothing.
    if (item < 0 || newValue_.at(item) == mark)
        return;
    newValue_[item] = mark;
    emit CheckChange();
    if (parentRecord_)
        parentRecord_->NotifyDialChange(this);
    state_ = true;
}

bool CDialCheck::Update(const QString& keyText) {
    if (!keyText.isEmpty())
        recordKeyText_ = keyText;
    // An unassigned list has nothing to write and reports success.
    if (!state_)
        return true;

    try {
        // Registered before any write, so that a rollback can restore the stored marks as they
        // were.
        KeepMarksForRollback();
        bool reread = false;
        // Only items whose marks differ are written; when none differ, the rows are never read
        // again.
        for (qsizetype item = 0; item < value_.size(); ++item) {
            if (newValue_.at(item) == value_.at(item))
                continue;
            if (!reread) {
                // The rows were read when the list was bound; rows that others
                // added or removed since then must count, or a choice would be
                // written twice.
                associationRows_->Requery();
                reread = true;
            }
            // A refused item stops the loop and Change is not emitted. Items written before it
            // keep their new stored marks.
            if (!WriteItem(item))
                return false;
        }
    } catch (const std::exception&) {
        // A half-made row must not be saved later by the next move of the cursor.
        if (associationRows_ && associationRows_->State() == adStateOpen &&
            associationRows_->EditMode() != adEditNone) {
            try {
                associationRows_->CancelUpdate();
            } catch (const std::exception&) {
            }
        }
        const QString title =
            source_.Application() ? source_.Application()->ApplicationName() : QStringLiteral("Lumiskop");
        DialogHost::Current().Message(QStringLiteral("Změny v číselníku '") + name_ +
                                          QStringLiteral("' se nezdařily zapsat!"),
                                      title, DialogHost::Icon::None, DialogHost::Buttons::OK);
        return false;
    }
    emit Change();
    return true;
}

// Searches for the item's code from the first row; an empty set skips the search.
bool CDialCheck::WriteItem(qsizetype item) {
    Recordset& rows = *associationRows_;
    bool found = false;
    if (rows.RecordCount() > 0) {
        rows.MoveFirst();
        found = rows.Find(destinationID_, source_.Items()->Criterion(item));
    }
    if (newValue_.at(item) == NotChosen) {
        // A row that is gone already is what the user wanted.
        if (found)
            rows.Delete();
    } else {
        // Someone else stored this choice meanwhile: stop before writing it twice.
        if (found)
            return false;
        AddAssociationRow(item);
    }
    // The stored mark follows only after the row change succeeded, so a throw leaves the item to
    // be written again.
    value_[item] = newValue_.at(item);
    return true;
}

// Marks written in a transaction that then rolls back are not stored: they
// go back to what is, so that the next save writes the choices again.
void CDialCheck::KeepMarksForRollback() {
    ::Connection* connection = WritingConnection();
    // Outside a transaction the writes are final, so there is nothing to restore.
    if (connection == nullptr || !connection->InTransaction())
        return;
    // The callback holds a copy of the stored marks from before the writes, plus a guarded
    // pointer. It restores them only if the object still exists, is bound to the same record and
    // has the same item count, so a later rebinding is not overwritten.
    connection->OnRollback([self = QPointer<CDialCheck>(this), stored = value_, record = assignedRecord_] {
        if (self && self->assignedRecord_ == record && self->value_.size() == stored.size())
            self->value_ = stored;
    });
}

void CDialCheck::AddAssociationRow(qsizetype item) {
    // A new row carries the item's code and the record key text; for example "A1" and "57".
    QStringList names{destinationID_, destinationGroupID_};
    QVariantList values{source_.Items()->Code(item), recordKeyText_};
    if (name_ == ClassificationName) {
        names << SubIDField << ThesaurusField;
        values << TopLevelTerm << ClassificationThesaurus;
    }
    associationRows_->AddNew(names, values);
}

void CDialCheck::CancelUpdate() {
    if (!state_)
        return;
    // Edited marks return to the stored ones; nothing is written.
    newValue_ = value_;
    emit CancelChange();
}

bool CDialCheck::Remove(qint32& ID) {
    // An ID of 0 means the assigned record; with neither set there is nothing to remove.
    const qint32 record = ID != 0 ? ID : assignedRecord_;
    if (record == 0)
        return false;
    bool deleted = false;
    try {
        ::Connection* connection = WritingConnection();
        // The delete runs only after assignment has started and only on an open connection; the
        // binding below is cleared either way.
        if ((status_ == Assigning || status_ == Ready) && connection && connection->State() == adStateOpen) {
            QString sql = deleteSQL_;
            connection->Execute(sql.replace(Placeholder, QString::number(record)));
            deleted = true;
        }
        // Only a binding to the same record is dropped; removing another record's choices leaves
        // this binding in place.
        if (record == assignedRecord_ && state_) {
            state_ = false;
            associationRows_.reset();
        }
    } catch (...) {
        // Reported; the record removal goes on.
        mGlobFc::ReportError(DbError::CurrentInfo(), QStringLiteral("Záznamy číselníku '") + name_ +
                                                         QStringLiteral("' se nezdařilo odstranit"));
    }
    return deleted;
}

::Connection* CDialCheck::WritingConnection() const {
    // A record's own connection takes precedence, so writes join the record's transaction.
    if (parentRecord_ && parentRecord_->RecordConnection())
        return parentRecord_->RecordConnection();
    return source_.SharedConnection().get();
}

// Returns 0 when unassigned or when the rows are closed; three chosen items give -3.
qint32 CDialCheck::CheckCount() const {
    if (!associationRows_ || associationRows_->State() != adStateOpen)
        return 0;
    qint32 sum = 0;
    for (const qint32 mark : newValue_)
        sum += mark;
    return sum;
}

std::unique_ptr<Recordset> CDialCheck::ItemList() const {
    if (!source_.Items())
        return nullptr;
    // Pointers to both mark lists let the item list show VALUE and NEWVALUE.
    return source_.Items()->MakeItemList(&value_, &newValue_);
}
