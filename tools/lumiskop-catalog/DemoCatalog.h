#pragma once

#include "catalog/CatalogCreator.h"

#include <QString>
#include <optional>

// The demo catalogue: a handful of sample users and records of the kind a
// regional office would catalogue, for trying the program out. It belongs to
// lumiskop-catalog (and the tests), not to the program.
class DemoCatalog {
public:
    static inline const QString Guarantee = QStringLiteral("LUMISKOP-DEMO");
    static inline const QString FileName = QStringLiteral("demo.lumiskop");

    // The options with the sample users (novak, svobodova) and the sample
    // records added; the records take identifiers from MinID on.
    static CatalogCreator::Options WithSamples(CatalogCreator::Options options = {});

    // The per-user demo catalogue that ./run.sh prepares.
    static QString Path();

    struct Preparation {
        QString Path;
        bool CatalogCreated = false;  // false: a demo catalogue was there already
        bool SettingsWritten = false; // false: the user's settings already name a database
    };

    // Creates the demo catalogue when there is none and, on a first run (no
    // "Database" section in the settings yet), points the settings at it.
    static std::optional<Preparation> Prepare(QString& error);
};
