/*
 * Builds one table on first use by asking iconv to decode each Windows-1250 byte on its own,
 * together with the reverse map from character to byte. The three conversions then only look
 * characters or bytes up in it.
 */
#include "base/SingleByteCodec.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <iconv.h>
#include <optional>

namespace SingleByteCodec {

namespace {

struct CodePage {
    std::array<QChar, 256> Characters;
    QHash<char16_t, uchar> Codes;
};

// The character of one byte as iconv decodes it, or none for an undefined byte.
std::optional<QChar> DecodeByte(iconv_t decoder, uchar byte) {
    char in[1] = {static_cast<char>(byte)};
    char16_t out[2] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof(out);
    // Resets the converter's shift state, so that each byte is decoded as if it stood alone.
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    // A failed or partial conversion marks the byte as undefined.
    if (iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    return QChar(out[0]);
}

CodePage BuildCodePage() {
    CodePage page;
    iconv_t decoder = iconv_open("UTF-16LE", "WINDOWS-1250");
    for (int byte = 0; byte < 256; ++byte) {
        std::optional<QChar> character;
        // When iconv cannot open the character set, every byte maps to the character with its own
        // code.
        if (decoder != reinterpret_cast<iconv_t>(-1))
            character = DecodeByte(decoder, static_cast<uchar>(byte));
        page.Characters[byte] = character.value_or(QChar(byte));
    }
    if (decoder != reinterpret_cast<iconv_t>(-1))
        iconv_close(decoder);
    // Going from 255 down lets a lower byte overwrite a higher one that decodes to the same
    // character, so ToCodes picks the lowest byte.
    for (int byte = 255; byte >= 0; --byte)
        page.Codes.insert(page.Characters[byte].unicode(), static_cast<uchar>(byte));
    return page;
}

const CodePage& Page() {
    static const CodePage page = BuildCodePage();
    return page;
}

} // namespace

QByteArray ToCodes(const QString& text) {
    const CodePage& page = Page();
    QByteArray codes;
    codes.reserve(text.size());
    for (const QChar character : text)
        codes.append(static_cast<char>(page.Codes.value(character.unicode(), '?')));
    return codes;
}

bool CanEncode(const QString& text) {
    const CodePage& page = Page();
    return std::all_of(text.cbegin(), text.cend(),
                       [&page](QChar character) { return page.Codes.contains(character.unicode()); });
}

QString FromCodes(const QByteArray& codes) {
    const CodePage& page = Page();
    QString text;
    text.reserve(codes.size());
    for (const char code : codes)
        text.append(page.Characters[static_cast<uchar>(code)]);
    return text;
}

} // namespace SingleByteCodec
