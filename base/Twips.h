#pragma once

#include <QtGlobal>

// Window geometry is reasoned about in twips (1/1440 inch) and turned into
// device-independent pixels only where a widget is placed: 15 twips a pixel.
namespace Twips {
constexpr qint32 PerPixel = 15;
constexpr int ToPixels(qint32 twips) {
    return static_cast<int>(twips / PerPixel);
}
constexpr qint32 FromPixels(int pixels) {
    return static_cast<qint32>(pixels) * PerPixel;
}
} // namespace Twips
