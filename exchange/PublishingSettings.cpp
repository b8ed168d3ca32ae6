/*
 * Reads, checks and writes the catalogue's publishing settings, kept as TProperties rows whose
 * Name is "Publish." followed by a setting name. Items fixes the known names and their labels:
 * Read returns a value for each of them, Problem checks one value, Write checks a trimmed value
 * and replaces its row, and Missing warns about each setting left empty. An empty value means
 * unset: Write stores no row for it, and Read returns an empty string.
 */
#include "exchange/PublishingSettings.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QRegularExpression>

namespace {

const QString Prefix = QStringLiteral("Publish.");
// TProperties holds values of up to 255 characters.
constexpr qsizetype LongestValue = 255;

// Matches OrganisationEmail and MetadataContactEmail, whose values must look like addresses.
bool IsEmailName(const QString& name) {
    return name.endsWith(QLatin1String("Email"));
}

bool LooksLikeEmail(const QString& value) {
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return address.match(value).hasMatch();
}

} // namespace

const QList<PublishingSettings::Item>& PublishingSettings::Items() {
    static const QList<Item> items = {
        {QStringLiteral("IdentifierNamespace"), QStringLiteral("Jmenný prostor identifikátorů")},
        {QStringLiteral("Organisation"), QStringLiteral("Odpovědná organizace")},
        {QStringLiteral("OrganisationEmail"), QStringLiteral("E-mail odpovědné organizace")},
        {QStringLiteral("MetadataContact"), QStringLiteral("Kontaktní místo pro metadata")},
        {QStringLiteral("MetadataContactEmail"), QStringLiteral("E-mail kontaktního místa pro metadata")},
        {QStringLiteral("Conformity"), QStringLiteral("Výchozí soulad se specifikací INSPIRE")},
        {QStringLiteral("PublicAccess"), QStringLiteral("Výchozí omezení veřejného přístupu")},
    };
    return items;
}

const QStringList& PublishingSettings::ConformityValues() {
    static const QStringList values = {QStringLiteral("unknown"), QStringLiteral("conformant"),
                                       QStringLiteral("notConformant")};
    return values;
}

QHash<QString, QString> PublishingSettings::Read(Connection& connection) {
    QHash<QString, QString> values;
    // Every known name starts empty, so a setting without a row reads as an empty string rather
    // than being absent from the hash.
    for (const Item& item : Items())
        values.insert(item.Name, QString());
    Recordset rows;
    rows.Open(QStringLiteral("SELECT Name, PropertyValue FROM TProperties WHERE Name LIKE ?"), {Prefix + '%'},
              &connection, adOpenForwardOnly, adLockReadOnly);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        // "Publish.Organisation" yields "Organisation"; names are matched case-insensitively, rows
        // naming no known setting are skipped, and when two rows match one setting the later one
        // read wins.
        const QString name = rows.Value(0).toString().mid(Prefix.size());
        for (const Item& item : Items())
            if (item.Name.compare(name, Qt::CaseInsensitive) == 0)
                values.insert(item.Name, rows.Value(1).toString());
    }
    return values;
}

QString PublishingSettings::Problem(const QString& name, const QString& value) {
    // Unlike Read, names must match exactly, case included.
    const auto known = std::find_if(Items().cbegin(), Items().cend(),
                                    [&name](const Item& item) { return item.Name == name; });
    if (known == Items().cend())
        return QStringLiteral("Nastavení publikování '%1' neexistuje.").arg(name);
    // An empty value is always accepted: Write then just removes the setting.
    if (value.isEmpty())
        return {};
    // Counted in UTF-16 code units, as QString::size does.
    if (value.size() > LongestValue)
        return QStringLiteral("%1: hodnota je delší než %2 znaků.").arg(known->Label).arg(LongestValue);
    if (IsEmailName(name) && !LooksLikeEmail(value))
        return QStringLiteral("%1: '%2' není e-mailová adresa.").arg(known->Label, value);
    // Only the three listed values, case included, are accepted.
    if (name == QLatin1String("Conformity") && !ConformityValues().contains(value))
        return QStringLiteral("%1: hodnota musí být jedna z: %2.")
            .arg(known->Label, ConformityValues().join(QStringLiteral(", ")));
    return {};
}

QString PublishingSettings::Write(Connection& connection, const QString& name, const QString& value) {
    // Checked and stored trimmed, so "  x " is saved as "x" and a blank value clears the setting.
    const QString trimmed = value.trimmed();
    if (const QString problem = Problem(name, trimmed); !problem.isEmpty())
        return problem;
    const QString property = Prefix + name;
    // Deleting every row of the name first leaves at most one row per setting, and none for an
    // empty value.
    connection.Execute(QStringLiteral("DELETE FROM TProperties WHERE Name = ?"), {property});
    if (!trimmed.isEmpty())
        connection.Execute(QStringLiteral("INSERT INTO TProperties (Name, PropertyValue) VALUES (?, ?)"),
                           {property, trimmed});
    return {};
}

QStringList PublishingSettings::Missing(const QHash<QString, QString>& values) {
    QStringList warnings;
    // One warning per known setting that is empty or absent, in the order of Items.
    for (const Item& item : Items())
        if (values.value(item.Name).isEmpty())
            warnings << QStringLiteral("Katalog nemá nastaveno: %1.").arg(item.Label);
    return warnings;
}
