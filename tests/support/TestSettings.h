#pragma once

#include <QString>

// Every test executable gets a settings location of its own; these helpers
// reset and fill the program's store there between test functions.
namespace TestSettings {
void Clear();
void Write(const QString& section, const QString& key, const QString& value);
QString ReadValue(const QString& section, const QString& key);
} // namespace TestSettings
