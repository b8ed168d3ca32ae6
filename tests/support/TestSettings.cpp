/*
 * Thin wrappers over SettingsStore that address a value as section/key and sync after each change
 * so that a later Open sees it.
 */
#include "support/TestSettings.h"

#include "base/SettingsStore.h"

namespace TestSettings {

void Clear() {
    const auto store = SettingsStore::Open();
    store->clear();
    store->sync();
}

void Write(const QString& section, const QString& key, const QString& value) {
    const auto store = SettingsStore::Open();
    store->setValue(section + QLatin1Char('/') + key, value);
    store->sync();
}

QString ReadValue(const QString& section, const QString& key) {
    return SettingsStore::Open()->value(section + QLatin1Char('/') + key).toString();
}

} // namespace TestSettings
