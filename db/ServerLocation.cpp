#include "db/ServerLocation.h"

#include "db/DbError.h"

#include <QUrl>
#include <QUrlQuery>

bool ServerLocation::IsServerLocation(const QString& location) {
    const QString text = location.trimmed();
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

ServerLocation ServerLocation::Parse(const QString& location) {
    const QString text = location.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (!IsServerLocation(text) || !url.isValid())
        throw DbError(DbError::NotAFile, QStringLiteral("Umístění serveru '%1' není platné (očekává se "
                                                        "postgresql://uživatel@server:port/databáze).")
                                             .arg(QUrl(text).toDisplayString(QUrl::RemovePassword)));
    ServerLocation result;
    result.Host = url.host(QUrl::FullyDecoded);
    // Gives -1 when the URL has no port, which ToString and Describe then leave out.
    result.Port = url.port(-1);
    result.User = url.userName(QUrl::FullyDecoded);
    result.Password = url.password(QUrl::FullyDecoded);
    result.Database = url.path(QUrl::FullyDecoded);
    if (result.Database.startsWith(QLatin1Char('/')))
        result.Database.remove(0, 1);
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host"))
            result.Host = value;
        else if (key == QLatin1String("port"))
            result.Port = value.toInt();
        else if (key == QLatin1String("user"))
            result.User = value;
        else if (key == QLatin1String("dbname"))
            result.Database = value;
        else if (key == QLatin1String("password"))
            result.Password = value;
    }
    // The message is built with ToString, so it carries no password.
    if (result.Database.isEmpty())
        throw DbError(DbError::NotAFile,
                      QStringLiteral("V umístění serveru '%1' chybí název databáze.").arg(result.ToString()));
    return result;
}

QString ServerLocation::ToString() const {
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    QUrlQuery query;
    // A socket folder cannot be a URL host, so it goes into a host query item, as the parser above
    // reads it back.
    if (Host.startsWith(QLatin1Char('/')))
        query.addQueryItem(QStringLiteral("host"), Host);
    else
        url.setHost(Host);
    if (!User.isEmpty())
        url.setUserName(User);
    if (Port > 0)
        url.setPort(Port);
    url.setPath(QLatin1Char('/') + Database);
    url.setQuery(query);
    // Spaces stay encoded, or the text would not read back as a location.
    QString text = url.toString(QUrl::EncodeSpaces);
    // An empty host is written "postgresql:///db" or "postgresql://user@/db".
    if (url.host().isEmpty() && !text.contains(QLatin1String("://")))
        text.replace(QLatin1String("postgresql:"), QLatin1String("postgresql://"));
    return text;
}

QString ServerLocation::Describe() const {
    // An empty host is shown as localhost.
    const QString host = Host.isEmpty() ? QStringLiteral("localhost") : Host;
    return QStringLiteral("%1%2/%3").arg(host, Port > 0 ? QStringLiteral(":%1").arg(Port) : QString(),
                                         Database);
}

QString ServerLocation::Shown(const QString& location) {
    if (!IsServerLocation(location))
        return location;
    try {
        // Reformatting through ToString drops any password.
        return Parse(location).ToString();
    } catch (const DbError&) {
        return QUrl(location.trimmed()).toDisplayString(QUrl::RemovePassword);
    }
}

QString ServerLocation::WithoutPassword(const QString& location) {
    if (!IsServerLocation(location))
        return location;
    try {
        // Text that parses and has no password is returned unchanged; text with a password, or
        // text that fails to parse, goes through Shown.
        if (Parse(location).Password.isEmpty())
            return location;
    } catch (const DbError&) {
    }
    return Shown(location);
}
