/*
 * Holds the program's stored settings: the last user name, the catalogue path, the password in its
 * stored form, the cipher key and the tool icon size. Init takes the application services, reads
 * the store and checks the catalogue path, leaving status_ at FirstRun, DatabaseFileNotGiven,
 * DatabaseFileMissing or Valid. Setters raise change flags, and Save, which the destructor also
 * runs, writes the store and then turns the flags into the Change, ChangeDatabase and ChangeFace
 * signals. The password lives only in its stored form: CryptText makes that form from plain text,
 * and EnCryptText, which runs the cipher steps in the opposite order, gives what DBPassword passes
 * to the connection string.
 */
#include "sysdb/CSetting.h"

#include "base/ApplicationServices.h"
#include "base/ChildWindowHost.h"
#include "base/SettingsStore.h"
#include "base/mGlobFc.h"
#include "db/Connection.h"
#include "db/ServerLocation.h"
#include "sysdb/frmSetting.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString LastUserNameKey = QStringLiteral("LastUserName");
const QString DatabaseFileKey = QStringLiteral("DatabaseFile");
const QString DBPasswordKey = QStringLiteral("DBPassword");
const QString CipherKeyKey = QStringLiteral("CipherKey");
const QString SizeToolIconKey = QStringLiteral("SizeToolIcon");

// The key passwords were always enciphered with; a store may override it, the
// program never writes it.
const QString DefaultCipherKey = QStringLiteral("Qm7Rtp42K9ddw+*hz");
// The stored form of the empty password: catalogues of this program have none.
const QString DefaultDBPassword;

// Store keys are "section/key".
QString Key(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

// The name of the first file the path matches when taken as a search pattern,
// where only "*" and "?" are wildcards; folders never match. File names are
// compared as the file system compares them (case-sensitive here).
QString FirstMatchingFileName(const QString& path) {
    // Only the last path component is used as the pattern; the folder part is taken literally.
    const QFileInfo info(path);
    const QString pattern = info.fileName();
    if (pattern.isEmpty())
        return {};
    QString expression;
    for (const QChar character : pattern) {
        if (character == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (character == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(character));
    }
    const QRegularExpression matcher(QRegularExpression::anchoredPattern(expression));
    // Directories are excluded but hidden and system files count. Sorting by name makes the first
    // match the alphabetically first one.
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        if (matcher.match(name).hasMatch())
            return name;
    return {};
}

} // namespace

CSetting::CSetting(QObject* parent) : QObject(parent), cipher_(std::make_unique<XCCipher>()) {
    emit ChangeInit(false);
}

CSetting::~CSetting() {
    Save();
}

bool CSetting::IsValidDatabasePath(const QString& path) {
    // A server catalogue is checked when it is opened: whether it is there can
    // only be asked of the server.
    if (ServerLocation::IsServerLocation(path))
        return true;
    const QString found = FirstMatchingFileName(path);
    // The path passes only when its own tail spells the found name. For "/d/data.mdb", found
    // "data.mdb" ends the path, so it is valid. For "/d/cat*.mdb", found "catalog.mdb" is compared
    // with the path's last 11 characters, "/d/cat*.mdb", which differ, so it is invalid.
    return !found.isEmpty() && path.right(found.size()).compare(found, Qt::CaseInsensitive) == 0;
}

void CSetting::SwitchShowErrorOn() {
    if (application_)
        application_->setShowError(true);
    else
        mGlobFc::SetShowError(true);
}

// A null argument reuses the services given earlier; with none ever given, Init fails before
// reading anything.
bool CSetting::Init(ApplicationServices* application) {
    if (application)
        application_ = application;
    else if (!application_)
        return false;
    emit ChangeInit(false);
    Read();
    // A store without a database section marks the first run and skips all checks and warnings.
    if (!SettingsStore::HasSection(SettingsStore::DatabaseSection)) {
        status_ = FirstRun;
        return false;
    }
    // Set before the path check so that an empty path leaves this status.
    status_ = DatabaseFileNotGiven;
    if (databaseFile_.isEmpty()) {
        SwitchShowErrorOn();
        mGlobFc::ShowWarning(QStringLiteral("Nebyly nastaveny všechny povinné položky!") +
                                 mGlobFc::LineBreak + mGlobFc::LineBreak +
                                 QStringLiteral("Není uveden soubor databáze!"),
                             QStringLiteral("Pozor!"));
        return false;
    }
    // Rechecks the stored path. A valid one also raises mvarChange and mvarChangeDatabase, so the
    // next Save emits Change and ChangeDatabase.
    setDatabaseFile(databaseFile_);
    if (status_ == DatabaseFileMissing)
        return false;
    status_ = Valid;
    emit ChangeInit(true);
    return true;
}

void CSetting::Read() {
    const auto store = SettingsStore::Open();
    const QString database = SettingsStore::DatabaseSection;
    lastUserName_ = store->value(Key(database, LastUserNameKey), QString()).toString();
    databaseFile_ = store->value(Key(database, DatabaseFileKey), QString()).toString();
    // A missing stored password or cipher key falls back to the defaults above.
    dbPassword_ = store->value(Key(database, DBPasswordKey), DefaultDBPassword).toString();
    cipherKey_ = store->value(Key(database, CipherKeyKey), DefaultCipherKey).toString();
    sizeToolIcon_ =
        store->value(Key(SettingsStore::FaceSection, SizeToolIconKey), QStringLiteral("0")).toInt();
    status_ = Valid;
    // Read clears mvarChange and the password flag, so a Save right after Read rewrites neither
    // the password nor emits Change. The database and face flags are left as they were.
    mvarChange = false;
    dbPasswordChanged_ = false;
}

void CSetting::Save() {
    {
        // The braces end the store's lifetime, after sync, before any signal is emitted.
        const auto store = SettingsStore::Open();
        store->setValue(Key(SettingsStore::DatabaseSection, LastUserNameKey), lastUserName_);
        store->setValue(Key(SettingsStore::DatabaseSection, DatabaseFileKey), databaseFile_);
        store->setValue(Key(SettingsStore::FaceSection, SizeToolIconKey), QString::number(sizeToolIcon_));
        // Only a password set in this run is written, and only enciphered; a
        // stored one is left exactly as it is.
        if (dbPasswordChanged_)
            store->setValue(Key(SettingsStore::DatabaseSection, DBPasswordKey), dbPassword_);
        store->sync();
        dbPasswordChanged_ = false;
    }
    if (mvarChange) {
        emit Change();
        mvarChange = false;
    }
    if (mvarChangeDatabase) {
        emit ChangeDatabase();
        mvarChangeDatabase = false;
    }
    if (mvarChangeFace) {
        emit ChangeFace();
        mvarChangeFace = false;
    }
}

void CSetting::Edit() {
    state_ = -1;
    // state_ is -1 while the dialog edits these settings and 0 again once Edit returns.
    frmSetting dialog(ChildWindowHost::DialogParent());
    dialog.Edit(this);
    state_ = 0;
}

void CSetting::setDatabaseFile(const QString& path) {
    // On failure the warning is shown and status_ becomes DatabaseFileMissing, but databaseFile_
    // keeps its previous value.
    if (IsValidDatabasePath(path)) {
        status_ = Valid;
        databaseFile_ = path;
        mvarChange = true;
        mvarChangeDatabase = true;
        return;
    }
    SwitchShowErrorOn();
    mGlobFc::ShowWarning(QStringLiteral("Neplatné nastavení!") + mGlobFc::LineBreak + mGlobFc::LineBreak +
                             QStringLiteral("Soubor databáze...") + mGlobFc::LineBreak + path +
                             mGlobFc::LineBreak + QStringLiteral("nebyl nalezen!"),
                         QStringLiteral("Pozor!"));
    status_ = DatabaseFileMissing;
}

void CSetting::setLastUserName(const QString& name) {
    lastUserName_ = name;
    mvarChange = true;
    mvarChangeDatabase = true;
}

void CSetting::setSizeToolIcon(qint32 size) {
    sizeToolIcon_ = size;
    mvarChange = true;
    mvarChangeFace = true;
}

QString CSetting::ShortCnnStr() const {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
           Connection::QuotedValue(databaseFile_) +
           QStringLiteral(";Mode=Share Deny None;Persist Security Info=False;");
}

QString CSetting::ConnectionString() {
    // Appends the password as DBPassword gives it, quoted like the data source.
    return ShortCnnStr() + QStringLiteral("Jet OLEDB:Database Password=") +
           Connection::QuotedValue(DBPassword()) + QStringLiteral(";");
}

QString CSetting::DBPassword() {
    return EnCryptText(dbPassword_);
}

void CSetting::setDBPassword(const QString& plain) {
    // Stored in enciphered form, and flagged so that Save writes it.
    dbPassword_ = CryptText(plain);
    dbPasswordChanged_ = true;
    mvarChange = true;
    mvarChangeDatabase = true;
}

QString CSetting::CryptText(const QString& text) {
    // An empty stored key falls back to the default key. The steps run XOR first, then Stretch.
    cipher_->setKeyString(cipherKey_.isEmpty() ? DefaultCipherKey : cipherKey_);
    cipher_->setText(text);
    cipher_->DoXor();
    cipher_->Stretch();
    return cipher_->text();
}

QString CSetting::EnCryptText(const QString& text) {
    cipher_->setKeyString(cipherKey_.isEmpty() ? DefaultCipherKey : cipherKey_);
    cipher_->setText(text);
    // The same key choice as CryptText, with Shrink first and then XOR.
    cipher_->Shrink();
    cipher_->DoXor();
    return cipher_->text();
}
