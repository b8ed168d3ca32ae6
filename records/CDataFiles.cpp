#include "records/CDataFiles.h"

#include "base/ApplicationServices.h"
#include "base/StringTable.h"
#include "base/mGlobFc.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "records/KeywordSearch.h"
#include "records/RecordError.h"
#include "records/frmFindDataFile.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"

namespace {

constexpr qint32 SearchTemplateNumber = 1000;
// The search result is read a page at a time, ordered by the record identifier
// until the user sorts it: a search over the whole catalogue shows its first
// rows at once and holds only the rows scrolled through. The first page fills
// a tall find window.
constexpr qint32 FindPageRows = 100;

// A filter on one column: the chosen value, or anything but 0 when none is chosen.
QString FilterText(qint32 value) {
    return value != 0 ? QStringLiteral(" = ") + QString::number(value) : QStringLiteral(" <> 0");
}

} // namespace

CDataFiles::CDataFiles(QObject* parent)
    : QObject(parent), connection_(std::make_unique<Connection>(Connection::SessionUse::Shared)),
      rsFind_(std::make_unique<Recordset>()), searchTemplate_(StringTable::Load(SearchTemplateNumber)) {
    rsFind_->setPaging(FindPageRows, QStringLiteral("ID"));
}

CDataFiles::~CDataFiles() {
    bool onlyHidden = false;
    emit CloseAllDF(onlyHidden);
    cDataFile_ = nullptr;
    CloseFind();
    rsFind_.reset();
    CloseConnection();
    visibleFindDialog_ = false;
    delete findWindow_.data();
    // Closed records are still children waiting for their deferred deletion;
    // they hold nothing any more and go with the manager.
    qDeleteAll(findChildren<CDataFile*>(Qt::FindDirectChildrenOnly));
    connection_.reset();
}

CDataFile* CDataFiles::WorkingDataFile() const {
    return cDataFile_;
}

void CDataFiles::setWorkingDataFile(CDataFile* record) {
    cDataFile_ = record;
}

bool CDataFiles::Init(ApplicationServices* application) {
    if (application && application != moApplication_) {
        if (moApplication_)
            disconnect(moApplication_, nullptr, this, nullptr);
        moApplication_ = application;
        connect(moApplication_, &ApplicationServices::LogChange, this, &CDataFiles::moApplication_LogChange,
                Qt::DirectConnection);
    }
    if (!moApplication_)
        return false;

    bool onlyHidden = false;
    emit CloseAllDF(onlyHidden);
    bool newInit = false;
    emit ChangeInit(newInit);
    status_ = Initialising;
    try {
        const CSysDatabase* sysDatabase = moApplication_->SysDatabase();
        if (!sysDatabase || sysDatabase->State() == 0)
            return false;
        CloseConnection();
        connection_->Open(moApplication_->Setting()->ConnectionString());
        status_ = Ready;
        newInit = true;
        emit ChangeInit(newInit);
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Chyba při inicializaci datových souborů"));
        return false;
    }
}

CDataFile* CDataFiles::EditDataFile(qint32 ID) {
    try {
        if (ID == 0) {
            if (rsFind_->State() != adStateOpen || rsFind_->IsEOF() || rsFind_->IsBOF())
                return nullptr;
            ID = rsFind_->Value(QStringLiteral("ID")).toInt();
        }
    } catch (...) {
        RecordError::Report(QStringLiteral("Chyba při vyhlédávání záznamů datových souborů."));
        return nullptr;
    }
    CDataFile* record = nullptr;
    emit WillEdit(ID, record);
    if (!record) {
        record = new CDataFile(this);
        record->Init(moApplication_, this);
    } else if (record->State() == CDataFile::Loaded && !record->Editor()) {
        // Its window was closed and it holds no changes: another program may
        // have saved the record meanwhile, so it shows what is stored now.
        record->Edit(ID);
    }
    cDataFile_ = record;
    if (record->State() == CDataFile::NoRecord)
        record->Edit(ID);
    if (record->State() != CDataFile::NoRecord)
        record->ShowEdit();
    cDataFile_ = nullptr;
    return record;
}

CDataFile* CDataFiles::NewDataFile(qint32 kind) {
    auto* record = new CDataFile(this);
    cDataFile_ = record;
    if (record->Init(moApplication_, this) && record->AddNew(kind))
        record->ShowEdit();
    cDataFile_ = nullptr;
    return record;
}

void CDataFiles::ClearMemory() {
    bool onlyHidden = true;
    emit CloseAllDF(onlyHidden);
}

void CDataFiles::ShowFind() {
    if (!findWindow_)
        findWindow_ = new frmFindDataFile();
    findWindow_->Find(this);
    visibleFindDialog_ = true;
}

void CDataFiles::HideFind() {
    if (findWindow_)
        findWindow_->hide();
    visibleFindDialog_ = false;
}

frmFindDataFile* CDataFiles::FindWindow() const {
    return findWindow_;
}

void CDataFiles::FindClosed() {
    emit CloseWindows();
    visibleFindDialog_ = false;
}

QString CDataFiles::SearchStatement(qint32 term, qint32 owner) const {
    QString sql = searchTemplate_;
    sql.replace(QStringLiteral("<<KLASIF>>"), FilterText(term));
    sql.replace(QStringLiteral("<<USER>>"), FilterText(owner));
    // The keyword goes to the catalogue as a bound value, never as part of the
    // statement: a pattern with an apostrophe then searches for the apostrophe.
    // A server reads a backslash in a pattern as an escape unless told
    // otherwise; in the program's patterns it is an ordinary character.
    const bool onServer =
        connection_ && connection_->State() == adStateOpen && KeywordSearch::OnServer(*connection_);
    const QString keyword = onServer ? QStringLiteral("? ESCAPE ''") : QStringLiteral("?");
    sql.replace(QStringLiteral("'<<KEYWORD>>'"), keyword);
    sql.replace(QStringLiteral("<<KEYWORD>>"), keyword);
    return sql;
}

bool CDataFiles::Find(qint32 term, qint32 owner, const QString& keyword, bool ignoreDiacritics) {
    if (!connection_ || connection_->State() != adStateOpen)
        return false;
    if (!KeywordSearch::CatalogueCanHold(keyword)) {
        mGlobFc::ShowWarning(QStringLiteral("Klíčové slovo obsahuje znak, který v katalogu nemůže být "
                                            "(znak s kódem 0 nebo neplatný znak Unicode).") +
                                 mGlobFc::LineBreak + QStringLiteral("Opravte prosím klíčové slovo."),
                             QStringLiteral("Hledání datového souboru"));
        return false;
    }
    try {
        if (!searchIndexed_)
            searchIndexed_ = KeywordSearch::HasIndex(*connection_);
        const KeywordSearch::Statement search = KeywordSearch::Build(
            KeywordSearch::OnServer(*connection_), *searchIndexed_, term, owner, keyword, ignoreDiacritics);
        CloseFind();
        rsFind_->Open(search.Sql, search.Values, connection_.get(), adOpenStatic, adLockReadOnly);
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Chyba při vyhlédávání záznamů datových souborů."));
        CloseFind();
        // The index may have gone with the failure's cause: the next search asks again.
        searchIndexed_.reset();
        return false;
    }
}

void CDataFiles::moApplication_LogChange(bool LogInNow) {
    if (LogInNow)
        return;
    // Unloaded whether shown or hidden by HideFind.
    if (findWindow_)
        findWindow_->close();
    visibleFindDialog_ = false;
    // The result reads its further rows through the connection closed here.
    CloseFind();
    CloseConnection();
}

void CDataFiles::CloseFind() {
    try {
        if (rsFind_ && rsFind_->State() == adStateOpen)
            rsFind_->Close();
    } catch (...) {
    }
}

void CDataFiles::CloseConnection() {
    searchIndexed_.reset();
    try {
        if (connection_ && connection_->State() == adStateOpen)
            connection_->Close();
    } catch (...) {
    }
}
