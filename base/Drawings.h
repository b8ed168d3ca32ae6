#pragma once

#include <QIcon>

// The program's own drawings (resources/toolbar): log in, logged in, settings,
// find, new record without and with spatial localisation, and the two record
// kinds (recordbl, recordpl) that editor windows show.
namespace Drawings {
// The drawing at a size in pixels, with its double-density form for screens
// that need it.
QIcon Icon(const char* name, int size);
} // namespace Drawings
