/*
 * Opens the catalogue database that CSetting names, checks that it is this program's and of the
 * expected version, and then serves logins, user management and new record identifiers from it.
 * Init builds the connection from the settings' connection string and opens TProperties into
 * rsProperties_, and OpenCatalogue reads the identifier range, the LastID row and the users table.
 * A DbError on that path reaches one of the Report functions, which shows a message and leaves
 * status_ NotOpenable. The users recordset rsUsers_ is shared: FindUser moves its cursor, and
 * every user operation reads or changes the row it lands on. status_ holds the outcome of the last
 * operation, while state_ is -1 after a successful LogIn and 0 otherwise.
 */
#include "sysdb/CSysDatabase.h"

#include "base/ApplicationServices.h"
#include "base/DialogHost.h"
#include "base/SingleByteCodec.h"
#include "base/StringTable.h"
#include "base/mGlobFc.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "db/ServerLocation.h"
#include "sysdb/CSetting.h"
#include "sysdb/frmServer.h"

#include <algorithm>
#include <limits>

using mGlobFc::LineBreak;

namespace {

const QString AppNameProperty = QStringLiteral("AppName");
const QString ExpectedAppName = QStringLiteral("Lumiskop.1");
const QString VersionProperty = QStringLiteral("DBVersion");
const QString LastIDProperty = QStringLiteral("LastID");
const QString AdminName = QStringLiteral("Admin");
const QString UserNameField = QStringLiteral("UserName");
const QString UserIDField = QStringLiteral("UserID");
const QString PasswordField = QStringLiteral("Password");
const QString PropertyValueField = QStringLiteral("PropertyValue");
const QString WarningTitle = QStringLiteral("Pozor!");
const QString InputTitle = QStringLiteral("Chybný vstup...");

// The error number the program has always shown for an arithmetic overflow.
constexpr qint32 OverflowError = 6;

// Closes only a recordset that exists and is open, so CloseAll can run on recordsets never opened
// or already closed, as both Init and the destructor do.
void CloseIfOpen(Recordset* recordset) {
    if (recordset && recordset->State() == adStateOpen)
        recordset->Close();
}

} // namespace

// Only creates the connection and the three recordsets; nothing is opened until Init.
CSysDatabase::CSysDatabase(QObject* parent)
    : QObject(parent), connection_(std::make_unique<Connection>(Connection::SessionUse::Shared)),
      rsProperties_(std::make_unique<Recordset>()), rsUsers_(std::make_unique<Recordset>()),
      rsLastID_(std::make_unique<Recordset>()) {
    emit ChangeInit(false);
}

// Receivers hear that the catalogue is gone before the recordsets and the connection are closed.
CSysDatabase::~CSysDatabase() {
    emit ChangeInit(false);
    CloseAll();
}

// Ready and the two per-operation failures count as open. UserOperationFailed and
// PasswordCheckFailed are only set by operations that first require an open catalogue, so a failed
// login or user change does not close it.
bool CSysDatabase::IsOpen() const {
    return status_ != NotOpened && status_ != NotOpenable && status_ != WrongVersion;
}

// Recordsets are closed first and the connection last, after nothing uses it any more.
void CSysDatabase::CloseAll() {
    CloseIfOpen(rsLastID_.get());
    CloseIfOpen(rsUsers_.get());
    CloseIfOpen(rsProperties_.get());
    if (connection_->State() == adStateOpen)
        connection_->Close();
}

// Uses the application's services once Init has been given them, else the global switch; every
// message in this file is preceded by this call.
void CSysDatabase::SwitchShowErrorOn() {
    if (application_)
        application_->setShowError(true);
    else
        mGlobFc::SetShowError(true);
}

// Empty until Init has taken the settings.
QString CSysDatabase::DatabasePath() const {
    return setting_ ? setting_->DatabaseFile() : QString();
}

QString CSysDatabase::ShownPath() const {
    return ServerLocation::WithoutPassword(DatabasePath());
}

// Can be called again. Without an argument it reuses the services from an earlier call, and it
// fails when it never had any or when the settings are not Valid. status_ is set to NotOpenable
// first, so every early return leaves IsOpen false.
bool CSysDatabase::Init(ApplicationServices* application) {
    status_ = NotOpenable;
    if (application) {
        application_ = application;
        setting_ = application->Setting();
    } else if (!application_) {
        return false;
    }
    if (!setting_ || setting_->Status() != CSetting::Valid)
        return false;
    // Init goes on whatever LogOut returns, including when a BeforeLogOff receiver cancelled it.
    if (IsLoggedIn())
        LogOut();
    emit ChangeInit(false);
    CloseAll();
    try {
        connection_->setConnectionString(setting_->ConnectionString());
        if (!OpenConnection())
            return false;
        // rsProperties_ stays open after Init; PropertyValue searches it for every later property
        // read.
        rsProperties_->Open(QStringLiteral("SELECT * FROM TProperties"), connection_.get(), adOpenStatic,
                            adLockPessimistic);
        // Case is ignored in the comparison. A different name means a file of another program,
        // reported as damaged without error details.
        if (PropertyValue(AppNameProperty).toUpper() != ExpectedAppName.toUpper()) {
            ReportDamagedCatalogue(nullptr);
            return false;
        }
        if (!CheckVersion())
            return false;
        OpenCatalogue();
    } catch (const DbError& error) {
        // Busy and no-rights errors get their own messages. Everything else, including the
        // DbErrors thrown by PropertyValue and OpenCatalogue for missing or non-integer
        // properties, is reported as a damaged catalogue with the error's details.
        if (error.Number() == DbError::CatalogueBusy)
            ReportBusyCatalogue();
        else if (error.Number() == DbError::NoRights)
            ReportNoRights(error.Info());
        else
            ReportDamagedCatalogue(&error.Info());
        return false;
    }
    // A read-only catalogue still opens; the user is only warned.
    if (connection_->IsReadOnly())
        WarnReadOnlyCatalogue();
    status_ = Ready;
    emit ChangeInit(true);
    return true;
}

// A server that cannot be reached, or that refuses the login, is no damaged
// catalogue: the user is told which server and database it was.
bool CSysDatabase::OpenConnection() {
    // Returns false only after the server message. For a file catalogue, or a NotAFile error, the
    // DbError is rethrown to Init, which reports it like any other.
    try {
        connection_->Open();
        return true;
    } catch (const DbError& error) {
        // A location that does not parse fails as any other catalogue does.
        if (!ServerLocation::IsServerLocation(DatabasePath()) || error.Number() == DbError::NotAFile)
            throw;
        SwitchShowErrorOn();
        // The text is built from the parsed location, the error and the settings' plain database
        // password.
        DialogHost::Current().Message(frmServer::ConnectionFailureText(ServerLocation::Parse(DatabasePath()),
                                                                       error, setting_->DBPassword()),
                                      QStringLiteral("Katalog na serveru není dostupný"),
                                      DialogHost::Icon::Critical, DialogHost::Buttons::OK);
        status_ = NotOpenable;
        return false;
    }
}

// Exact, case-sensitive comparison with Version(). Any other stored version, older or newer, is
// refused with WrongVersion, so IsOpen stays false. A missing DBVersion property throws to Init
// instead.
bool CSysDatabase::CheckVersion() {
    const QString found = PropertyValue(VersionProperty);
    if (found == Version())
        return true;
    SwitchShowErrorOn();
    DialogHost::Current().Message(QStringLiteral("Neplatná verze databázového souboru...") + LineBreak +
                                      ShownPath() + LineBreak + LineBreak +
                                      QStringLiteral("Aplikace očekává verzi '") + Version() +
                                      QStringLiteral("', kdežto databázový soubor je verze '") + found +
                                      QStringLiteral("'.") + LineBreak + LineBreak,
                                  QStringLiteral("Neplatná verze databázového souboru"),
                                  DialogHost::Icon::Exclamation, DialogHost::Buttons::OK);
    status_ = WrongVersion;
    return false;
}

// Any missing property, non-integer value or missing Admin user throws DbError, which Init reports
// as a damaged catalogue and so refuses to open it.
void CSysDatabase::OpenCatalogue() {
    minIDRecord_ = IntegerProperty(QStringLiteral("minID"));
    maxIDRecord_ = IntegerProperty(QStringLiteral("MaxID"));
    guarantee_ = PropertyValue(QStringLiteral("Guarantee"));

    // The criterion is a constant of the program, never user text.
    rsLastID_->Open(QStringLiteral("SELECT * FROM TProperties WHERE TProperties.Name = '") + LastIDProperty +
                        QStringLiteral("'"),
                    connection_.get(), adOpenKeyset, adLockPessimistic);
    bool isNumber = false;
    // Example: '42' or ' 42 ' gives 42; an empty value, '4x' or a number beyond qint32 clears
    // isNumber and throws.
    lastID_ = rsLastID_->Value(PropertyValueField).toString().trimmed().toInt(&isNumber);
    if (!isNumber)
        throw DbError(DbError::TypeConversion,
                      QStringLiteral("Vlastnost databáze 'LastID' není celé číslo."));

    rsUsers_->Open(QStringLiteral("SELECT * FROM TUsers"), connection_.get(), adOpenStatic,
                   adLockPessimistic);
    // Like every lookup in this file, the search starts at the first row. Admin's UserID is kept
    // so that RemoveUser can refuse to delete it and SetPassword can let it change any password.
    rsUsers_->MoveFirst();
    if (!rsUsers_->Find(UserNameField, AdminName))
        throw DbError(DbError::NoCurrentRow, QStringLiteral("V databázi chybí uživatel 'Admin'."));
    adminID_ = rsUsers_->Value(UserIDField).toInt();
}

// A missing property throws instead of returning an empty string, so a property that is present
// but empty stays distinct from an absent one.
QString CSysDatabase::PropertyValue(const QString& name) {
    rsProperties_->MoveFirst();
    if (!rsProperties_->Find(QStringLiteral("Name"), name))
        throw DbError(DbError::NoCurrentRow, QStringLiteral("V databázi chybí vlastnost '%1'.").arg(name));
    return rsProperties_->Value(PropertyValueField).toString();
}

// Example: ' 500 ' gives 500, while 'abc' or '' throws TypeConversion naming the property.
qint32 CSysDatabase::IntegerProperty(const QString& name) {
    bool isNumber = false;
    const qint32 value = PropertyValue(name).trimmed().toInt(&isNumber);
    if (!isNumber)
        throw DbError(DbError::TypeConversion,
                      QStringLiteral("Vlastnost databáze '%1' není celé číslo.").arg(name));
    return value;
}

// With error details, the shared error reporter shows them under the text; without them (a wrong
// AppName), a plain critical box is shown. Either way status_ becomes NotOpenable.
void CSysDatabase::ReportDamagedCatalogue(const ErrorInfo* error) {
    SwitchShowErrorOn();
    const QString text = QStringLiteral("Databáze...") + LineBreak + ShownPath() + LineBreak +
                         QStringLiteral("není platná nebo je jinak poškozená.");
    if (error)
        mGlobFc::ReportError(*error, text);
    else
        DialogHost::Current().Message(text, QStringLiteral("Neplatná nebo jinak poškozená databáze..."),
                                      DialogHost::Icon::Critical, DialogHost::Buttons::OK);
    status_ = NotOpenable;
}

// A catalogue that another program keeps locked is whole; saying it is
// damaged would send the user to repair what is not broken.
void CSysDatabase::ReportBusyCatalogue() {
    SwitchShowErrorOn();
    DialogHost::Current().Message(QStringLiteral("Databáze...") + LineBreak + ShownPath() + LineBreak +
                                      QStringLiteral("je právě používána jiným programem, který ji drží "
                                                     "zamčenou.") +
                                      LineBreak + QStringLiteral("Zkuste to prosím znovu za chvíli."),
                                  QStringLiteral("Databáze je právě používána"),
                                  DialogHost::Icon::Exclamation, DialogHost::Buttons::OK);
    status_ = NotOpenable;
}

// A role without rights on the catalogue's tables meets a whole catalogue:
// the user is sent to the server's administrator, not told it is damaged.
void CSysDatabase::ReportNoRights(const ErrorInfo& error) {
    SwitchShowErrorOn();
    mGlobFc::ReportError(error, QStringLiteral("Databáze...") + LineBreak + ShownPath() + LineBreak +
                                    QStringLiteral("nelze číst: přihlášený uživatel serveru nemá práva "
                                                   "k jejím tabulkám."));
    status_ = NotOpenable;
}

// Only warns and leaves status_ alone, so Init still sets Ready and the catalogue can be read.
void CSysDatabase::WarnReadOnlyCatalogue() {
    SwitchShowErrorOn();
    mGlobFc::ShowWarning(QStringLiteral("Databáze...") + LineBreak + ShownPath() + LineBreak +
                             QStringLiteral("je jen pro čtení (soubor nebo jeho složku nelze zapisovat).") +
                             LineBreak +
                             QStringLiteral("Záznamy lze prohlížet, ale nelze je měnit ani zakládat."),
                         QStringLiteral("Databáze jen pro čtení"));
}

// A positive id takes precedence over any name given. Example: FindUser("abc", 7) looks for UserID
// 7 and ignores the name, while FindUser("abc", 0) or FindUser("abc", -1) searches by name.
bool CSysDatabase::FindUser(const QString& name, qint32 id) {
    rsUsers_->MoveFirst();
    if (id < 1)
        return rsUsers_->Find(UserNameField, name);
    return rsUsers_->Find(UserIDField, id);
}

bool CSysDatabase::PasswordMatches(const QVariant& stored, const QString& typed) {
    // A user added without a password is admitted with the empty password only;
    // any other password would let anybody in under that name.
    if (stored.isNull())
        return typed.isEmpty();
    // A character the stored form cannot hold would turn into '?' and match
    // another password; such a password was never stored, so it never matches.
    if (!SingleByteCodec::CanEncode(typed))
        return false;
    // Compares enciphered forms exactly: the typed password goes through the settings' CryptText
    // and is compared with the stored string.
    return stored.toString() == setting_->CryptText(typed);
}

// Needs an open catalogue and either a name or an id other than -1. On success the found row's own
// name and id are taken, not the arguments, so a login by id still sets the name, which is then
// saved as the settings' last user.
bool CSysDatabase::LogIn(const QString& UserName, qint32 UserID, const QString& Password) {
    if (!IsOpen())
        return false;
    if (UserName.isEmpty() && UserID == -1)
        return false;
    try {
        if (!FindUser(UserName, UserID)) {
            mGlobFc::ShowWarning(QStringLiteral("Neplatné uživatelské jméno!"), InputTitle);
            status_ = UserOperationFailed;
            return false;
        }
        if (!PasswordMatches(rsUsers_->Value(PasswordField), Password)) {
            status_ = PasswordCheckFailed;
            mGlobFc::ShowWarning(QStringLiteral("Neplatné heslo!"), InputTitle);
            return false;
        }
        activeUserName_ = rsUsers_->Value(UserNameField).toString();
        activeUserID_ = rsUsers_->Value(UserIDField).toInt();
    } catch (const DbError& error) {
        status_ = UserOperationFailed;
        mGlobFc::ReportError(error.Info(), QStringLiteral("Přihlášení se nezdařilo!"));
        return false;
    }
    setting_->setLastUserName(activeUserName_);
    // The value -1 is what IsLoggedIn, ActiveUserID and ActiveUserName treat as logged in.
    state_ = -1;
    status_ = Ready;
    emit LogChange(true);
    return true;
}

// Any BeforeLogOff receiver can set the flag to keep the user logged in. Otherwise the active user
// is cleared and LogChange(false) follows; status_ is left as it was.
bool CSysDatabase::LogOut() {
    bool cancel = false;
    emit BeforeLogOff(cancel);
    if (cancel)
        return false;
    activeUserName_.clear();
    activeUserID_ = 0;
    state_ = 0;
    emit LogChange(false);
    return true;
}

// A quiet lookup: no message and no change of status_. An unknown id or a database error gives an
// empty name, but the shared rsUsers_ cursor still moves.
QString CSysDatabase::UserName(qint32 ID) {
    if (!IsOpen() || ID < 1)
        return {};
    try {
        if (FindUser(QString(), ID))
            return rsUsers_->Value(UserNameField).toString();
    } catch (const DbError&) {
    }
    return {};
}

// 0 means not found. Passing id 0 makes FindUser search by name.
qint32 CSysDatabase::UserID(const QString& Name) {
    if (!IsOpen() || Name.isEmpty())
        return 0;
    try {
        if (FindUser(Name, 0))
            return rsUsers_->Value(UserIDField).toInt();
    } catch (const DbError&) {
    }
    return 0;
}

// Returns the new user's UserID, or 0 on refusal or failure. The duplicate warning quotes the
// existing user's stored spelling. AddNew sets only UserName, and a null stored password admits
// only the empty password (see PasswordMatches).
qint32 CSysDatabase::AddUser(const QString& UserName) {
    if (!IsOpen() || !IsLoggedIn() || UserName.isEmpty())
        return 0;
    if (!IsValidUserName(UserName)) {
        status_ = UserOperationFailed;
        mGlobFc::ShowWarning(QStringLiteral("Uživatelské jméno nesmí obsahovat řídicí ani neplatné znaky!"),
                             WarningTitle);
        return 0;
    }
    try {
        if (FindUser(UserName, 0)) {
            status_ = UserOperationFailed;
            mGlobFc::ShowWarning(QStringLiteral("Uživatel se jménem '") +
                                     rsUsers_->Value(UserNameField).toString() +
                                     QStringLiteral("' již existuje!"),
                                 WarningTitle);
            return 0;
        }
        rsUsers_->AddNew({UserNameField}, {UserName});
        status_ = Ready;
        // The id is read from the row the recordset is on after AddNew.
        return rsUsers_->Value(UserIDField).toInt();
    } catch (const DbError& error) {
        status_ = UserOperationFailed;
        mGlobFc::ReportError(error.Info(), QStringLiteral("Nového uživatele '") + UserName +
                                               QStringLiteral("' se nezdařilo přidat!"));
        return 0;
    }
}

// Surrogates must come in valid pairs. Example: a name containing a tab (control) or a zero-width
// joiner (format) is refused, while accented letters and ordinary spaces pass.
bool CSysDatabase::IsValidUserName(const QString& name) {
    if (!QStringView(name).isValidUtf16())
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
               c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
    });
}

// The user chosen by adminID_ can never be removed. After Delete, the shared cursor is put back on
// the first row.
bool CSysDatabase::RemoveUser(qint32 UserID, const QString& UserName) {
    if (!IsOpen() || !IsLoggedIn() || (UserName.isEmpty() && UserID == -1))
        return false;
    try {
        if (!FindUser(UserName, UserID)) {
            mGlobFc::ShowWarning(QStringLiteral("Uživatel ") + UserName + QStringLiteral(" NEBYL nalezen!"),
                                 WarningTitle);
            status_ = UserOperationFailed;
            return false;
        }
        if (rsUsers_->Value(UserIDField).toInt() == adminID_) {
            mGlobFc::ShowWarning(QStringLiteral("Administrátora NELZE odstranit!"), WarningTitle);
            status_ = UserOperationFailed;
            return false;
        }
        rsUsers_->Delete();
        rsUsers_->MoveFirst();
        status_ = Ready;
        return true;
    } catch (const DbError& error) {
        status_ = UserOperationFailed;
        mGlobFc::ReportError(error.Info(), QStringLiteral("Uživatele ") + UserName +
                                               QStringLiteral(" se nezdařilo odstranit!"));
        return false;
    }
}

bool CSysDatabase::SetPassword(const QString& NewPass, const QString& OldPass, qint32 UserID,
                               const QString& UserName) {
    if (!IsOpen() || !IsLoggedIn())
        return false;
    if (UserName.isEmpty() && UserID == -1)
        return false;
    // Checked before anything else. PasswordMatches refuses any typed password that CanEncode
    // rejects, so a password stored with such characters could never be matched.
    if (!SingleByteCodec::CanEncode(NewPass)) {
        mGlobFc::ShowWarning(
            QStringLiteral("Heslo obsahuje znaky, které nelze uložit!") + LineBreak +
                QStringLiteral(
                    "Použijte písmena české nebo jiné středoevropské abecedy, číslice a běžné znaky."),
            WarningTitle);
        status_ = UserOperationFailed;
        return false;
    }
    try {
        const QString storedNew = setting_->CryptText(NewPass);
        if (!FindUser(UserName, UserID)) {
            mGlobFc::ShowWarning(QStringLiteral("Uživatel ") + UserName + QStringLiteral(" NEBYL nalezen!"),
                                 WarningTitle);
            status_ = UserOperationFailed;
            return false;
        }
        const qint32 userID = rsUsers_->Value(UserIDField).toInt();
        // Example: active user 5 changing user 5's password, or Admin changing anyone's, needs no
        // old password; active user 5 changing user 8's must supply user 8's current one.
        const bool mayChangeWithoutOld = activeUserID_ == userID || activeUserID_ == adminID_;
        if (!mayChangeWithoutOld && !PasswordMatches(rsUsers_->Value(PasswordField), OldPass)) {
            mGlobFc::ShowWarning(QStringLiteral("Neplatné původní heslo!"), WarningTitle);
            status_ = PasswordCheckFailed;
            return false;
        }
        rsUsers_->Update({PasswordField}, {storedNew});
        status_ = Ready;
        return true;
    } catch (const DbError& error) {
        status_ = UserOperationFailed;
        mGlobFc::ReportError(error.Info(), QStringLiteral("Změna hesla se nezdařila!"));
        return false;
    }
}

// Every program working on the catalogue takes its identifiers from the one
// stored counter, read and advanced in a single statement: two programs can
// never hand out the same identifier, and none is skipped. The counter moves
// only while the next identifier lies in the catalogue's range.
qint32 CSysDatabase::NewIDRecord() {
    // The range check and the increment both happen in the database; lastID_ is only this
    // program's last seen value.
    if (!IsOpen() || !IsLoggedIn())
        return 0;
    const QString failure = QStringLiteral("Nelze získat nové ID pro nový záznam!") + LineBreak +
                            QStringLiteral("Nový záznam nepůjde založit!");
    try {
        // Example: with LastID '41' and range 1..1000, the row becomes '42' and 42 is returned.
        // With LastID '1000', no row matches, the statement returns null and the counter stays at
        // 1000.
        const QVariant taken = connection_->ExecuteScalar(
            QStringLiteral(
                "UPDATE TProperties SET PropertyValue = CAST(CAST(PropertyValue AS INTEGER) + 1 AS "
                "TEXT) WHERE Name = ? AND CAST(PropertyValue AS INTEGER) + 1 BETWEEN ? AND ? "
                "RETURNING PropertyValue"),
            {LastIDProperty, qlonglong(minIDRecord_), qlonglong(maxIDRecord_)});
        if (!taken.isNull()) {
            lastID_ = taken.toInt();
            return lastID_;
        }
        // A null result means the counter did not move; the stored value is read to tell why.
        lastID_ = StoredLastID();
    } catch (const DbError& error) {
        mGlobFc::ReportError(error.Info(), failure);
        return 0;
    }
    // A counter at the largest qint32 cannot be advanced and is reported as overflow. Any other
    // value means the next id lies outside minIDRecord_..maxIDRecord_, and the user is told that
    // no new record can be created.
    if (lastID_ == std::numeric_limits<qint32>::max()) {
        mGlobFc::ReportError({OverflowError, QStringLiteral("Přetečení.")}, failure);
        return 0;
    }
    DialogHost::Current().Message(
        QStringLiteral("Došlo k překročení rozshu Vám přidělených ID pro nové záznamy!") + LineBreak +
            QStringLiteral("Od této chvíle NEPŮJDE přidat NOVÝ záznam.") + LineBreak + LineBreak +
            StringTable::Load(102),
        QStringLiteral("Zásadní chyba"), DialogHost::Icon::Critical, DialogHost::Buttons::OK);
    return 0;
}

// A missing row gives a null QVariant whose string is empty, so it throws TypeConversion just as a
// non-integer value does.
qint32 CSysDatabase::StoredLastID() {
    const QVariant stored = connection_->ExecuteScalar(
        QStringLiteral("SELECT PropertyValue FROM TProperties WHERE Name = ?"), {LastIDProperty});
    bool isNumber = false;
    const qint32 value = stored.toString().trimmed().toInt(&isNumber);
    if (!isNumber)
        throw DbError(DbError::TypeConversion,
                      QStringLiteral("Vlastnost databáze 'LastID' není celé číslo."));
    return value;
}

// Answers only while status_ is exactly Ready, so after a failed user operation it returns empty
// until a later one succeeds. Move(Index) repositions the shared rsUsers_ cursor; landing at BOF
// or EOF gives an empty name.
QString CSysDatabase::UsersName(qint32 Index) {
    if (status_ != Ready)
        return {};
    try {
        rsUsers_->Move(Index);
        if (rsUsers_->IsEOF() || rsUsers_->IsBOF())
            return {};
        return rsUsers_->Value(UserNameField).toString();
    } catch (const DbError&) {
        return {};
    }
}

// Like UsersName, it reports 0 whenever status_ is not Ready, even though the catalogue is still
// open.
qint32 CSysDatabase::UsersCount() {
    if (status_ != Ready)
        return 0;
    return rsUsers_->RecordCount();
}
