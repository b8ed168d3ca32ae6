#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// What a published record needs that the catalogue has no column for: the
// namespace of its identifiers, the organisation responsible for the data
// and the metadata, the defaults of conformity and of limits on public
// access. They are rows of TProperties ("Publish.<name>"), so that every
// user of a shared catalogue publishes alike; a catalogue without them still
// publishes, with warnings.
class PublishingSettings {
public:
    struct Item {
        QString Name;  // as the catalogue tool and the property take it
        QString Label; // as the user is shown it
    };
    // Every setting, in the order they are shown.
    static const QList<Item>& Items();

    // The values of the catalogue (an empty text for a setting not made).
    // Throws DbError.
    static QHash<QString, QString> Read(Connection& connection);

    // Checks and stores one value; an empty value removes the setting.
    // Returns the reason in Czech when the name or the value is not
    // acceptable (nothing is written then), else an empty text. Throws
    // DbError when the catalogue refuses it.
    static QString Write(Connection& connection, const QString& name, const QString& value);

    // Why a value is not acceptable for the setting; empty when it is.
    static QString Problem(const QString& name, const QString& value);

    // A warning for each setting without a value.
    static QStringList Missing(const QHash<QString, QString>& values);

    // The values conformity may take.
    static const QStringList& ConformityValues();
};
