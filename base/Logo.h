#pragma once

#include <QIcon>
#include <QPixmap>

// The program's logo: a stylised globe over a catalogue card, painted at any size.
namespace Logo {
QPixmap Picture(int size);
// The program's icon (resources/icons), the same drawing the desktop menu shows,
// at every size it is kept in.
QIcon Icon();
} // namespace Logo
