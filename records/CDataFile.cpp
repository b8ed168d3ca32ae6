#include "records/CDataFile.h"

#include "base/ApplicationServices.h"
#include "base/DialogHost.h"
#include "base/StringTable.h"
#include "base/mGlobFc.h"
#include "codelists/ACDial.h"
#include "codelists/CDialCheck.h"
#include "codelists/CDialOption.h"
#include "codelists/CDials.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Transaction.h"
#include "records/CDataFiles.h"
#include "records/CHistory.h"
#include "records/CReferences.h"
#include "records/RecordEditorWindow.h"
#include "records/RecordError.h"
#include "sysdb/CSysDatabase.h"

#include <QScopedValueRollback>
#include <stdexcept>

namespace {

// The string table numbers of the record query: one text for opening a stored
// record and one for creating a new one (the texts are the same).
constexpr qint32 RecordQueryEdit = 1001;
constexpr qint32 RecordQueryNew = 1002;

const QString ClassificationList = QStringLiteral("CZKS");

QString EditFailedText(qint32 ID) {
    return QStringLiteral("Pokus o zahájení editace záznamu '") + QString::number(ID) +
           QStringLiteral("' se nezdařil!");
}

} // namespace

const QStringList& CDataFile::MultiChoiceNames() {
    static const QStringList names = {
        QStringLiteral("CZKS"),       QStringLiteral("K_JAZYK"),   QStringLiteral("K_ZNAKS"),
        QStringLiteral("K_DUVOD"),    QStringLiteral("K_POUZ"),    QStringLiteral("FORMAT"),
        QStringLiteral("K_PSCHEMA"),  QStringLiteral("K_PODKLAD"), QStringLiteral("K_REF"),
        QStringLiteral("K_REF_VYSK"), QStringLiteral("K_REF_NEPR")};
    return names;
}

const QStringList& CDataFile::SingleChoiceNames() {
    static const QStringList names = {QStringLiteral("K_AK_CETN"), QStringLiteral("K_JAZYK_M"),
                                      QStringLiteral("K_PRESNP_H")};
    return names;
}

const QStringList& CDataFile::ReferenceKeys() {
    static const QStringList keys = {QStringLiteral("UKAZKA"), QStringLiteral("K_POUZ"),
                                     QStringLiteral("PODMZI")};
    return keys;
}

CDataFile::CDataFile(QObject* parent)
    : QObject(parent), rs_(std::make_unique<Recordset>()), history_(std::make_unique<CHistory>()) {
    connect(rs_.get(), &Recordset::WillChangeField, this, &CDataFile::rs_WillChangeField,
            Qt::DirectConnection);
    // Created in the order of their keys, so that saving walks them in the order
    // the rows must reach the catalogue.
    for (qsizetype i = 0; i < ReferenceKeys().size(); ++i)
        references_.append(new CReferences(this));
}

CDataFile::~CDataFile() {
    if (!closed_)
        Terminate();
}

// --- Initialisation ------------------------------------------------------------

bool CDataFile::Init(ApplicationServices* application, CDataFiles* manager) {
    if (closed_)
        return false;
    if (application) {
        application_ = application;
        if (moSysDatabase_)
            disconnect(moSysDatabase_, nullptr, this, nullptr);
        moSysDatabase_ = application->SysDatabase();
        if (moSysDatabase_) {
            connect(moSysDatabase_, &CSysDatabase::BeforeLogOff, this, &CDataFile::moSysDatabase_BeforeLogOff,
                    Qt::DirectConnection);
            connect(moSysDatabase_, &CSysDatabase::LogChange, this, &CDataFile::moSysDatabase_LogChange,
                    Qt::DirectConnection);
        }
        dials_ = application->Dials();
        CDataFiles* files = application->DataFiles() ? application->DataFiles() : manager;
        connection_ = files ? files->ActiveConnection() : nullptr;
    }
    if (!application_)
        return false;

    if (parentDataFiles_)
        disconnect(parentDataFiles_, nullptr, this, nullptr);
    parentDataFiles_ = manager;
    if (parentDataFiles_) {
        connect(parentDataFiles_, &CDataFiles::WillEdit, this, &CDataFile::ParentDataFiles_WillEdit,
                Qt::DirectConnection);
        connect(parentDataFiles_, &CDataFiles::CloseAllDF, this, &CDataFile::ParentDataFiles_CloseAllDF,
                Qt::DirectConnection);
    }

    bool newInit = false;
    emit ChangeInit(newInit);
    status_ = Initialising;
    try {
        if (!InitLocalDials())
            return false;
        // Initialised in this order, kept in the order of their keys.
        const std::pair<qint32, qint32> kinds[] = {
            {0, CReferences::KindSample}, {2, CReferences::KindAcquisition}, {1, CReferences::KindUsage}};
        for (const auto& [index, kind] : kinds)
            references_[index]->Init(kind, application_, this);
        history_->Init(application_);
        owner_.clear();
        status_ = Ready;
        newInit = true;
        emit ChangeInit(newInit);
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral(
            "Nzdařilo se provést inicializaci objektu DataFile pro zpracování záznamu datového souboru!"));
        return false;
    }
}

bool CDataFile::InitLocalDials() {
    localDials_.clear();
    if (!dials_)
        return true;
    for (qint32 i = 1; i <= dials_->Count(); ++i) {
        const std::shared_ptr<ACDial> master = dials_->Item(i);
        const QString name = master->Name();
        std::shared_ptr<ACDial> copy;
        if (MultiChoiceNames().contains(name)) {
            auto check = std::make_shared<CDialCheck>();
            if (!check->InitCopy(dynamic_cast<const CDialCheck*>(master.get()), this))
                return false;
            copy = check;
        } else if (SingleChoiceNames().contains(name)) {
            auto option = std::make_shared<CDialOption>();
            if (!option->InitCopy(dynamic_cast<const CDialOption*>(master.get()), this))
                return false;
            copy = option;
        } else {
            continue;
        }
        localDials_.append(copy);
    }
    return true;
}

// --- Loading and creating ---------------------------------------------------------

bool CDataFile::AddNew(qint32 kind) {
    if (status_ != Ready)
        return false;
    state_ = NoRecord;
    typeDataFile_ = kind;
    try {
        if (!moSysDatabase_)
            return false;
        const qint32 ID = moSysDatabase_->NewIDRecord();
        if (ID == 0)
            return false;
        idRecord_ = ID;
        rs_->Open(QueryFor(RecordQueryNew, ID), connection_.data(), adOpenKeyset, adLockOptimistic);
        if (rs_->RecordCount() >= 1) {
            // A record brought in from elsewhere already holds the identifier;
            // the counter has moved past it, so the next try takes a free one.
            mGlobFc::ShowWarning(
                QStringLiteral("Záznam s identifikátorem ") + QString::number(ID) +
                    QStringLiteral(" již v databázi existuje.") + mGlobFc::LineBreak +
                    QStringLiteral("Nový záznam se nepodařilo vytvořit, zkuste to prosím znovu."),
                QStringLiteral("Nový záznam"));
            return false;
        }
        {
            QScopedValueRollback guard(ownChange_, true);
            rs_->AddNew();
            rs_->setValue(QStringLiteral("UserID"), moSysDatabase_->ActiveUserID());
            rs_->setValue(QStringLiteral("ID_User"), moSysDatabase_->Guarantee());
            rs_->setValue(QStringLiteral("ID"), ID);
            rs_->setValue(QStringLiteral("K_AK_CETN"), 0);
            rs_->setValue(QStringLiteral("K_PRESNP_H"), 0);
            rs_->setValue(QStringLiteral("K_TYP_OBJ"), 1);
            rs_->setValue(QStringLiteral("K_TYP_DS"), kind);
        }
        editable_ = true;
        owner_ = moSysDatabase_->ActiveUserName();
        if (!BindDials() || !BindReferences() || !history_->Assignment(ID, connection_.data()))
            return false;
        state_ = New;
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Nový záznam se nepodařilo vytvořit!"));
        return false;
    }
}

bool CDataFile::Edit(qint32 ID) {
    idRecord_ = ID;
    state_ = NoRecord;
    if (status_ != Ready || ID == 0 || !IsConnectionOpen())
        return false;
    try {
        CloseRecordset();
        rs_->Open(QueryFor(RecordQueryEdit, ID), connection_.data(), adOpenKeyset, adLockOptimistic);
        if (rs_->RecordCount() != 1)
            return false;
        rs_->MoveFirst();
        typeDataFile_ = rs_->Value(QStringLiteral("K_TYP_DS")).toInt() == WithLocalisation
                            ? WithLocalisation
                            : WithoutLocalisation;
        const QVariant ownerID = rs_->Value(QStringLiteral("UserID"));
        const qint32 activeUserID = moSysDatabase_ ? moSysDatabase_->ActiveUserID() : 0;
        // A catalogue that cannot be written shows every record for viewing only.
        editable_ =
            !connection_->IsReadOnly() && ((!ownerID.isNull() && ownerID.toInt() == activeUserID) ||
                                           (moSysDatabase_ && activeUserID == moSysDatabase_->AdminID()));
        // A record without an owner cannot be opened: there is nobody to name.
        if (ownerID.isNull())
            throw DbError(DbError::TypeConversion,
                          QStringLiteral("Záznam nemá vlastníka (UserID je prázdné)."));
        owner_ = moSysDatabase_ ? moSysDatabase_->UserName(ownerID.toInt()) : QString();
        if (!BindDials() || !BindReferences() || !history_->Assignment(ID, connection_.data()))
            return false;
        state_ = Loaded;
        return true;
    } catch (...) {
        RecordError::Report(EditFailedText(ID));
        return false;
    }
}

bool CDataFile::BindDials() {
    if (idRecord_ == 0 || rs_->State() != adStateOpen)
        return false;
    for (const std::shared_ptr<ACDial>& dial : std::as_const(localDials_)) {
        if (dial->TypeObject() != ACDial::MultiChoice) {
            if (auto option = std::dynamic_pointer_cast<CDialOption>(dial))
                option->setDataSource(rs_.get());
        } else if (auto check = std::dynamic_pointer_cast<CDialCheck>(dial)) {
            check->Assignment(idRecord_, QStringLiteral("?"), QString(), QString(), QString());
        }
    }
    return true;
}

bool CDataFile::BindReferences() {
    for (CReferences* references : std::as_const(references_))
        if (!references->Assignment(0))
            return false;
    return true;
}

// --- Changes -------------------------------------------------------------------

void CDataFile::rs_WillChangeField(const QString& Name, const QVariant& Value, bool& Cancel) {
    Q_UNUSED(Name);
    Q_UNUSED(Value);
    if (ownChange_ || closed_)
        return;
    if (editable_)
        AcceptChange();
    else
        Cancel = true;
}

void CDataFile::NotifyDialChange(ACDial* dial) {
    if (ownChange_ || closed_ || !dial)
        return;
    if (editable_)
        AcceptChange();
    else
        dial->CancelUpdate();
}

void CDataFile::NotifyReferenceChange(CReferences* references) {
    if (ownChange_ || closed_ || !references)
        return;
    if (editable_)
        AcceptChange();
    else
        references->CancelUpdate();
}

void CDataFile::AcceptChange() {
    // A new record stays new, so that its next save still inserts it.
    if (state_ != New)
        state_ = Changed;
    emit WillChange();
}

// --- Saving ----------------------------------------------------------------------

bool CDataFile::Update() {
    if (status_ != Ready || !editable_ || rs_->State() != adStateOpen)
        return false;
    const auto classification = std::find_if(localDials_.cbegin(), localDials_.cend(), [](const auto& dial) {
        return dial->Name() == ClassificationList;
    });
    if (classification == localDials_.cend() || !(*classification)->IsSelect()) {
        mGlobFc::ShowWarning(QStringLiteral("Záznam musí mít klasifikaci"),
                             QStringLiteral("Záznam nesplňuje všechny podmínky!"));
        return false;
    }
    QScopedValueRollback guard(ownChange_, true);
    lastSaveComplete_ = false;
    // One save is one transaction: the catalogue holds all of it or, after a
    // failure or a crash, none of it. A code list or link list that fails
    // reports itself and keeps its changes pending; what it did write is
    // undone row by row (each row is written in a savepoint of its own).
    try {
        Transaction transaction(RequiredConnection());
        if (state_ == New)
            SaveNewRows();
        else
            RequireStoredRecord();
        rs_->Update();
        bool complete = true;
        for (const std::shared_ptr<ACDial>& dial : std::as_const(localDials_)) {
            complete = dial->Update() && complete;
            RequireCommittableTransaction();
        }
        for (CReferences* references : std::as_const(references_)) {
            complete = references->Update() && complete;
            RequireCommittableTransaction();
        }
        complete = history_->Update() && complete;
        transaction.Commit();
        lastSaveComplete_ = complete;
        state_ = Loaded;
        return true;
    } catch (...) {
        // The transaction was rolled back: what it wrote counts as unwritten
        // again (rows, code-list marks, the history row), so the next save
        // writes all of it.
        RecordError::Report(EditFailedText(idRecord_));
        return false;
    }
}

// A part that failed in a way the transaction cannot undo by itself (a lock
// not waited out, a lost server session) fails the whole save: the parts after
// it would be refused or write into a transaction that can only roll back.
void CDataFile::RequireCommittableTransaction() const {
    if (const std::optional<DbError> failure = RequiredConnection().TransactionFailure())
        throw *failure;
}

void CDataFile::RequireStoredRecord() const {
    const QVariant count = RequiredConnection().ExecuteScalar(
        QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD, DS WHERE OBJECT_STANDARD.ID = DS.ID AND "
                       "OBJECT_STANDARD.ID = ?"),
        {idRecord_});
    if (count.toLongLong() == 0)
        throw DbError::Conflict();
}

Connection& CDataFile::RequiredConnection() const {
    if (!IsConnectionOpen())
        throw DbError(DbError::ConnectionClosed, QStringLiteral("Spojení s databází není otevřené."));
    return *connection_;
}

void CDataFile::SaveNewRows() {
    const QString ID = QString::number(idRecord_);
    // Both rows are prepared before either is written: a row that cannot be
    // copied (a column the joined query lacks) then leaves nothing behind.
    Recordset standard;
    Recordset dataSet;
    PrepareRow(standard, QStringLiteral("Select * from OBJECT_STANDARD WHERE ID = ") + ID);
    PrepareRow(dataSet, QStringLiteral("Select * from DS WHERE ID = ") + ID);
    standard.Update();
    dataSet.Update();
    // The joined row now only stands for what is stored: drop it and read the
    // stored record through the join.
    rs_->CancelUpdate();
    rs_->Requery();
}

void CDataFile::PrepareRow(Recordset& target, const QString& sql) {
    target.Open(sql, connection_.data(), adOpenKeyset, adLockPessimistic);
    target.AddNew();
    // A Null is left out, so that the column keeps its default as it always has.
    for (qint32 i = 0; i < target.Fields().Count(); ++i) {
        const QVariant value = rs_->Value(target.Fields().Item(i).Name());
        if (!value.isNull())
            target.setValue(i, value);
    }
}

void CDataFile::CancelUpdate() {
    if (state_ == NoRecord)
        return;
    QScopedValueRollback guard(ownChange_, true);
    // Each part drops its own changes; one that fails must not keep the others
    // from going back to what is stored.
    const QString failure = QStringLiteral("Změny záznamu '") + QString::number(idRecord_) +
                            QStringLiteral("' se nepodařilo zrušit!");
    try {
        if (rs_->State() == adStateOpen)
            rs_->CancelUpdate();
    } catch (...) {
        RecordError::Report(failure);
    }
    for (const std::shared_ptr<ACDial>& dial : std::as_const(localDials_)) {
        try {
            dial->CancelUpdate();
        } catch (...) {
            RecordError::Report(failure);
        }
    }
    for (CReferences* references : std::as_const(references_))
        references->CancelUpdate();
    state_ = Loaded;
}

// --- Removing --------------------------------------------------------------------

bool CDataFile::Remove(qint32& ID) {
    if (ID == 0)
        ID = idRecord_;
    if (ID == 0)
        return false;
    if (status_ != Ready || !IsConnectionOpen())
        return false;
    try {
        const DialogHost::Answer answer = DialogHost::Current().Message(
            QStringLiteral("Opravdu chcete záznam '") + QString::number(ID) + QStringLiteral("' ODSTRANIT?"),
            QStringLiteral("Potvrzení nezvratné operace"), DialogHost::Icon::Question,
            DialogHost::Buttons::YesNo, DialogHost::Answer::No);
        if (answer != DialogHost::Answer::Yes)
            return false;
        // All of the record goes, or none of it.
        Transaction transaction(RequiredConnection());
        qint32 target = ID;
        for (const std::shared_ptr<ACDial>& dial : std::as_const(localDials_))
            dial->Remove(target);
        // The removed record's own history, whichever record is removed.
        history_->RemoveHistory(ID);
        connection_->Execute(QStringLiteral("DELETE FROM DS WHERE ID = ") + QString::number(ID));
        connection_->Execute(QStringLiteral("DELETE FROM OBJECT_STANDARD WHERE ID = ") + QString::number(ID));
        transaction.Commit();
        if (ID == idRecord_ && state_ != NoRecord) {
            state_ = NoRecord;
            UnloadEditor();
            CloseRecordset();
        }
        state_ = NoRecord;
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Záznam '") + QString::number(idRecord_) +
                            QStringLiteral("' se nezdařilo odstranit!"));
        return false;
    }
}

// --- Showing ---------------------------------------------------------------------

void CDataFile::ShowEdit() {
    if (status_ != Ready || state_ == NoRecord)
        return;
    if (!editor_)
        editor_ = RecordEditorWindow::Create();
    if (editor_)
        editor_->ShowRecord(this);
}

void CDataFile::UnloadEditor() {
    if (!editor_)
        return;
    if (editor_->IsShowing())
        editor_->Unload();
    // The window may be the one asking (its remove button): let it return first.
    editor_->deleteLater();
    editor_ = nullptr;
}

// --- Events of the manager and the system database --------------------------------

void CDataFile::ParentDataFiles_WillEdit(qint32 ID, CDataFile*& record) {
    if (!closed_ && ID == idRecord_)
        record = this;
}

void CDataFile::ParentDataFiles_CloseAllDF(bool& OnlyHidden) {
    if (closed_)
        return;
    if (editor_ && OnlyHidden && editor_->IsShowing())
        return;
    Close();
}

void CDataFile::moSysDatabase_LogChange(bool LogInNow) {
    if (!LogInNow && !closed_)
        Close();
}

void CDataFile::moSysDatabase_BeforeLogOff(bool& Cancel) {
    if (closed_ || (state_ != Changed && state_ != New))
        return;
    const DialogHost::Answer answer = DialogHost::Current().Message(
        QStringLiteral("Záznam byl změněn - uložit?"), QStringLiteral("Pokus o odhlášení..."),
        DialogHost::Icon::Question, DialogHost::Buttons::YesNoCancel);
    // "Ano" only saves: a save that fails, even in part, keeps every pending
    // change and the user logged in. "Ne" only discards.
    switch (answer) {
    case DialogHost::Answer::Yes:
        if (!Update() || !lastSaveComplete_)
            Cancel = true;
        break;
    case DialogHost::Answer::No:
        CancelUpdate();
        break;
    default:
        Cancel = true;
        break;
    }
}

// --- Closing ---------------------------------------------------------------------

void CDataFile::Close() {
    UnloadEditor();
    if (state_ == Changed || state_ == New)
        CancelUpdate();
    CloseRecordset();
    state_ = NoRecord;
    Terminate();
    deleteLater();
}

void CDataFile::Terminate() {
    if (state_ == Loaded) {
        CloseRecordset();
    } else if (state_ == Changed || state_ == New) {
        CancelUpdate();
        CloseRecordset();
    }
    state_ = NoRecord;
    closed_ = true;
    status_ = NotInitialised;
    if (editor_)
        delete editor_.data();
    if (moSysDatabase_)
        disconnect(moSysDatabase_, nullptr, this, nullptr);
    if (parentDataFiles_)
        disconnect(parentDataFiles_, nullptr, this, nullptr);
    moSysDatabase_ = nullptr;
    parentDataFiles_ = nullptr;
    connection_ = nullptr;
    application_ = nullptr;
    dials_ = nullptr;
    // A picker may still hold a copy for a moment; it must not reach this record.
    for (const std::shared_ptr<ACDial>& dial : std::as_const(localDials_))
        dial->DetachRecord();
    localDials_.clear();
    // The editor window may still be on its way out (deleted later) and bound to
    // the link lists and the history: they go after it. Deferred deletions run
    // in the order they were asked for, and the history goes with this object.
    for (CReferences* references : std::as_const(references_))
        references->deleteLater();
    references_.clear();
    CloseRecordset();
}

// --- Helpers ---------------------------------------------------------------------

std::shared_ptr<ACDial> CDataFile::LocalDials(const QString& name) const {
    for (const std::shared_ptr<ACDial>& dial : localDials_)
        if (dial->Name().compare(name, Qt::CaseInsensitive) == 0)
            return dial;
    throw std::out_of_range("no code list of that name in the record");
}

CReferences* CDataFile::References(const QString& key) const {
    const qsizetype index = ReferenceKeys().indexOf(key.toUpper());
    if (index < 0 || index >= references_.size())
        throw std::out_of_range("no link list of that key in the record");
    return references_[index];
}

RecordEditorWindow* CDataFile::Editor() const {
    return editor_;
}

Connection* CDataFile::RecordConnection() const {
    return connection_.data();
}

Connection* CDataFile::ActiveConnection() const {
    return connection_.data();
}

bool CDataFile::IsConnectionOpen() const {
    return connection_ && connection_->State() == adStateOpen;
}

void CDataFile::CloseRecordset() {
    try {
        if (rs_ && rs_->State() == adStateOpen)
            rs_->Close();
    } catch (...) {
    }
}

QString CDataFile::QueryFor(qint32 stringNumber, qint32 ID) const {
    return StringTable::Load(stringNumber).replace(QLatin1Char('?'), QString::number(ID));
}
