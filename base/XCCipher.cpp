/*
 * Keeps the working text as single-byte codes and transforms it in place through the shared
 * RuntimeRandom stream. Setting the key reseeds that stream, DoXor consumes one draw per code, and
 * Stretch and Shrink convert between raw codes and printable ones. Any draw made between
 * setKeyString and DoXor shifts the stream and changes the result.
 */
#include "base/XCCipher.h"

#include "base/RuntimeRandom.h"
#include "base/SingleByteCodec.h"

#include <cmath>

namespace {

constexpr int PrintableBase = 59;

char Code(int value) {
    return static_cast<char>(value & 0xFF);
}

int CodeAt(const QByteArray& codes, qsizetype position) {
    return static_cast<uchar>(codes[position]);
}

} // namespace

void XCCipher::setKeyString(const QString& key) {
    keyString_ = key;
    SeedFromKey();
}

void XCCipher::setText(const QString& text) {
    codes_ = SingleByteCodec::ToCodes(text);
}

QString XCCipher::text() const {
    return SingleByteCodec::FromCodes(codes_);
}

void XCCipher::SeedFromKey() {
    // Draw(-1.0f) sets the state from the bits of -1.0. Each key code then gives a negative x, but
    // a zero code or a zero draw gives x == 0, which repeats the last value instead of reseeding
    // from bits.
    RuntimeRandom::Reseed(RuntimeRandom::Draw(-1.0f));
    for (const char keyCode : SingleByteCodec::ToCodes(keyString_)) {
        const float r = RuntimeRandom::Draw();
        const float x = -r * static_cast<float>(static_cast<uchar>(keyCode));
        RuntimeRandom::Reseed(RuntimeRandom::Draw(x));
    }
}

void XCCipher::DoXor() {
    for (qsizetype i = 0; i < codes_.size(); ++i) {
        const int streamByte =
            static_cast<int>(std::floor(static_cast<double>(RuntimeRandom::Draw()) * 256.0));
        codes_[i] = Code(CodeAt(codes_, i) ^ streamByte);
    }
}

void XCCipher::Stretch() {
    const qsizetype length = codes_.size();
    QByteArray out;
    out.reserve(length + (length + 2) / 3);
    int topBits = 0;
    for (qsizetype i = 1; i <= length; ++i) {
        const int code = CodeAt(codes_, i - 1);
        // Codes 200, 65 and 10 become 67, 60 and 69 from their low six bits, then 111 from their
        // top bits 3, 1 and 0 packed as 48 + 4 + 0.
        out.append(Code((code & 63) + PrintableBase));
        switch (i % 3) {
        case 1:
            topBits |= (code / 64) * 16;
            break;
        case 2:
            topBits |= (code / 64) * 4;
            break;
        default:
            out.append(Code((topBits | (code / 64)) + PrintableBase));
            topBits = 0;
        }
    }
    if (length % 3 != 0)
        out.append(Code(topBits + PrintableBase));
    codes_ = out;
}

void XCCipher::Shrink() {
    const qsizetype length = codes_.size();
    if (length == 0)
        return;
    // A stored text from elsewhere may hold any characters and any length:
    // positions past the end read as the lowest printable code.
    const auto valueAt = [&](qsizetype position) {
        return position >= 1 && position <= length ? CodeAt(codes_, position - 1) - PrintableBase : 0;
    };
    // Each group of up to three codes took one extra character, so 4 stored characters give 3
    // codes and 6 give 4.
    const qsizetype outLength = (length - 1) - (length - 1) / 4;
    QByteArray out;
    out.reserve(outLength);
    qsizetype j = 0;
    qsizetype topPosition = 0;
    int topBits = 0;
    for (qsizetype i = 1; i <= outLength; ++i) {
        ++j;
        const int value = valueAt(j);
        int high = 0;
        switch (i % 3) {
        case 1:
            topPosition = std::min(topPosition + 4, length);
            topBits = valueAt(topPosition);
            high = ((topBits / 16) & 3) * 64;
            break;
        case 2:
            high = ((topBits / 4) & 3) * 64;
            break;
        default:
            ++j;
            high = (topBits & 3) * 64;
        }
        out.append(Code(high | value));
    }
    codes_ = out;
}
