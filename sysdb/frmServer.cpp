/*
 * A dialog for a PostgreSQL catalogue location. setLocation fills the fields from a stored
 * location text. On OK, Entered gathers the trimmed fields into a ServerLocation, the database is
 * required, and TestConnection opens and closes a real connection with the typed password. Only
 * after that succeeds is the location text, without the password, kept for Location() and the
 * dialog accepted. A failure is reported through ConnectionFailureText and leaves the dialog open
 * for correction.
 */
#include "sysdb/frmServer.h"

#include "base/DialogHost.h"
#include "base/SelectOnFocus.h"
#include "base/mGlobFc.h"
#include "db/Connection.h"
#include "db/DbError.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Připojení katalogu na serveru");
constexpr int HighestPort = 65535;

} // namespace

frmServer::frmServer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmServer"));
    setWindowTitle(Title);
    setModal(true);

    txtHost = AddField(QStringLiteral("txtHost"), QStringLiteral("&Server:"),
                       QStringLiteral("Název nebo adresa serveru PostgreSQL, nebo složka jeho soketu "
                                      "(prázdné: tento počítač)"),
                       lblHost);
    txtPort = AddField(QStringLiteral("txtPort"), QStringLiteral("&Port:"),
                       QStringLiteral("Port serveru (prázdné: výchozí 5432)"), lblPort);
    // The validator, owned by the field, accepts whole numbers from 1 to 65535; an empty field
    // stays allowed and stands for the default port.
    txtPort->setValidator(new QIntValidator(1, HighestPort, txtPort));
    txtDatabase = AddField(QStringLiteral("txtDatabase"), QStringLiteral("&Databáze:"),
                           QStringLiteral("Databáze katalogu na serveru"), lblDatabase);
    txtUser = AddField(QStringLiteral("txtUser"), QStringLiteral("&Uživatel:"),
                       QStringLiteral("Uživatel databázového serveru"), lblUser);
    txtPassword = AddField(QStringLiteral("txtPassword"), QStringLiteral("&Heslo:"),
                           QStringLiteral("Heslo uživatele databázového serveru"), lblPassword);
    txtPassword->setEchoMode(QLineEdit::Password);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Vyzkouší spojení se serverem a připojí katalog"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Storno"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Zavře dialog bez připojení"));
    cmdCancel->setAutoDefault(false);

    auto* fields = new QFormLayout();
    // Each label is paired with its field in the form, top to bottom in this order.
    for (const auto& [label, field] : {std::pair{lblHost, txtHost},
                                       {lblPort, txtPort},
                                       {lblDatabase, txtDatabase},
                                       {lblUser, txtUser},
                                       {lblPassword, txtPassword}})
        fields->addRow(label, field);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    txtHost->setMinimumWidth(260);

    connect(cmdOK, &QPushButton::clicked, this, &frmServer::cmdOK_Click);
    // Storno closes straight away without touching accepted_, so Location() stays as it was.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* frmServer::AddField(const QString& name, const QString& caption, const QString& toolTip,
                               QLabel*& label) {
    // The label is handed back through the reference, so the caller keeps both the label and the
    // field members.
    label = new QLabel(caption, this);
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setToolTip(toolTip);
    // The label's text without its mnemonic and colon.
    field->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
    label->setBuddy(field);
    SelectOnFocus::Install(field);
    return field;
}

void frmServer::setLocation(const QString& location) {
    // Text that is not a server location, such as a catalogue file path, leaves the fields as they
    // are.
    if (!ServerLocation::IsServerLocation(location))
        return;
    try {
        const ServerLocation server = ServerLocation::Parse(location);
        txtHost->setText(server.Host);
        // A port of zero or less is shown as an empty field.
        txtPort->setText(server.Port > 0 ? QString::number(server.Port) : QString());
        txtDatabase->setText(server.Database);
        txtUser->setText(server.User);
    } catch (const DbError&) {
        // A location the user typed into the settings by hand: start empty.
    }
}

QString frmServer::Location() const {
    return accepted_;
}

QString frmServer::Password() const {
    return txtPassword->text();
}

ServerLocation frmServer::Entered() const {
    ServerLocation location;
    location.Host = txtHost->text().trimmed();
    // An empty port becomes -1; text that does not parse as a number gives 0 from toInt, and both
    // fail the Port > 0 test in the failure text.
    location.Port = txtPort->text().trimmed().isEmpty() ? -1 : txtPort->text().toInt();
    location.Database = txtDatabase->text().trimmed();
    location.User = txtUser->text().trimmed();
    return location;
}

void frmServer::cmdOK_Click() {
    const ServerLocation location = Entered();
    // The database is the one required field; focus moves to it before the message.
    if (location.Database.isEmpty()) {
        txtDatabase->setFocus();
        DialogHost::Current().Message(QStringLiteral("Zadejte databázi katalogu na serveru."), Title,
                                      DialogHost::Icon::Exclamation, DialogHost::Buttons::OK);
        return;
    }
    if (!TestConnection(location))
        return;
    // Set only after the test passed, so an untested location never reaches Location().
    accepted_ = location.ToString();
    accept();
}

// Opens and closes a connection, as the program will when the settings are
// applied, so that a mistyped server or password is found here.
bool frmServer::TestConnection(const ServerLocation& location) {
    try {
        // Both objects end inside the try block, so the pointer is restored and the connection
        // destroyed before any failure message appears.
        BusyPointer busy;
        Connection connection;
        // The password goes into the connection string as its own key, apart from the location
        // text that Location() returns.
        connection.Open(
            QStringLiteral("Data Source=%1;Database Password=%2;")
                .arg(Connection::QuotedValue(location.ToString()), Connection::QuotedValue(Password())));
        connection.Close();
        return true;
    } catch (const DbError& error) {
        DialogHost::Current().Message(ConnectionFailureText(location, error, Password()), Title,
                                      DialogHost::Icon::Critical, DialogHost::Buttons::OK);
        return false;
    }
}

QString frmServer::ConnectionFailureText(const ServerLocation& location, const DbError& error,
                                         const QString& password) {
    // An empty host is named localhost, and a positive port is appended: an empty host with port
    // 5433 reads localhost:5433, with port -1 just localhost.
    const QString host = location.Host.isEmpty() ? QStringLiteral("localhost") : location.Host;
    const QString server = location.Port > 0 ? QStringLiteral("%1:%2").arg(host).arg(location.Port) : host;
    QString text = QStringLiteral("K databázi '%1' na serveru '%2' se nepodařilo připojit.")
                       .arg(location.Database, server) +
                   mGlobFc::LineBreak + mGlobFc::LineBreak;
    // The reason the layer gives helps the user, unless it would show the password.
    const QString reason = error.Description().trimmed();
    // With no password any non-empty reason is shown. With a password, a reason that contains it,
    // or an empty reason, gives the generic text instead; for password abc, a reason mentioning
    // abc is replaced.
    if (!reason.isEmpty() && (password.isEmpty() || !reason.contains(password)))
        text += reason;
    else
        text += QStringLiteral("Server není dostupný, databáze na něm neexistuje nebo odmítl přihlášení.");
    return text;
}
