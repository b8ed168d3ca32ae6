#pragma once

#include <QPixmap>

// The program's logo: a stylised globe over a catalogue card, painted at any size.
namespace Logo {
QPixmap Picture(int size);
}
