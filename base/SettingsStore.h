#pragma once

#include <QSettings>
#include <memory>

// The per-user settings store of the program: application "Lumiskop.1" with the
// sections "Database" and "Face". Everything that reads or writes the program's
// settings opens it here, so that they all address the same store.
namespace SettingsStore {

inline const QString ApplicationKey = QStringLiteral("Lumiskop.1");
inline const QString DatabaseSection = QStringLiteral("Database");
inline const QString FaceSection = QStringLiteral("Face");

std::unique_ptr<QSettings> Open();

// True when the store holds the section at all (a first run has none).
bool HasSection(const QString& section);

} // namespace SettingsStore
