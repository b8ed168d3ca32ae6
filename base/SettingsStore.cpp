#include "base/SettingsStore.h"

namespace SettingsStore {

std::unique_ptr<QSettings> Open() {
    // An INI file in the user's configuration folder: readable, and kept apart
    // per user like the rest of the user's settings.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumiskop"),
                                       ApplicationKey);
}

bool HasSection(const QString& section) {
    const auto store = Open();
    return store->childGroups().contains(section);
}

} // namespace SettingsStore
