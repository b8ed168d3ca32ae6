#pragma once

#include <QByteArray>
#include <QString>

// Converts between text and the 8-bit codes of the single-byte character set the
// stored passwords were made in (Windows-1250). Byte values the character set
// leaves undefined map to the character with the same code, so that every byte
// string survives a round trip.
namespace SingleByteCodec {

QByteArray ToCodes(const QString& text);
QString FromCodes(const QByteArray& codes);
// Whether every character of the text has a code (ToCodes would write '?'
// for any other).
bool CanEncode(const QString& text);

} // namespace SingleByteCodec
