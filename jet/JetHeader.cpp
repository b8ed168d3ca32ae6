#include "jet/JetHeader.h"

#include <QtEndian>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// Jet hides the part of the header from offset 0x18 under a fixed RC4 key
// stream; the password lies inside it and is masked once more with the
// whole days of the file's creation date.
constexpr qsizetype MaskedOffset = 0x18;
constexpr qsizetype MaskedLength = 128;
constexpr quint32 HeaderKey = 0x6b39dac7;
constexpr qsizetype VersionOffset = 0x14;
constexpr qsizetype PasswordOffset = 0x42;
constexpr qsizetype PasswordLength = 40; // 20 UTF-16 characters
constexpr qsizetype CreationDateOffset = 0x72;

std::array<quint8, MaskedLength> HeaderMask() {
    std::array<quint8, 4> key{};
    qToLittleEndian(HeaderKey, key.data());
    std::array<quint8, 256> state{};
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<quint8>(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<quint8>(j + state[i] + key[i % 4]);
        std::swap(state[i], state[j]);
    }
    std::array<quint8, MaskedLength> mask{};
    quint8 a = 0;
    quint8 b = 0;
    for (quint8& byte : mask) {
        a = static_cast<quint8>(a + 1);
        b = static_cast<quint8>(b + state[a]);
        std::swap(state[a], state[b]);
        byte = state[static_cast<quint8>(state[a] + state[b])];
    }
    return mask;
}

qint32 WholeDays(double date) {
    // A damaged header may hold anything here; the mask is then garbage too,
    // but converting must stay defined.
    if (!std::isfinite(date) || date >= 2147483648.0 || date <= -2147483649.0)
        return 0;
    return static_cast<qint32>(date);
}

} // namespace

JetHeader::JetHeader(const QByteArray& firstPage) {
    if (firstPage.size() < PageSize)
        return;
    const QByteArray mark = firstPage.mid(4, 15);
    const bool jet = mark == "Standard Jet DB";
    if (!firstPage.startsWith(QByteArray("\0\1\0\0", 4)) || (!jet && mark != "Standard ACE DB"))
        return;
    const auto version = static_cast<quint8>(firstPage[VersionOffset]);
    if (!jet || version >= 2) {
        kind_ = Kind::Ace;
        return;
    }
    kind_ = version == 0 ? Kind::Jet3 : Kind::Jet4;
    if (kind_ != Kind::Jet4)
        return;

    QByteArray header = firstPage.left(MaskedOffset + MaskedLength);
    const auto mask = HeaderMask();
    for (qsizetype i = 0; i < MaskedLength; ++i)
        header[MaskedOffset + i] = static_cast<char>(header[MaskedOffset + i] ^ mask[i]);
    const double created =
        std::bit_cast<double>(qFromLittleEndian<quint64>(header.constData() + CreationDateOffset));
    std::array<quint8, 4> dateMask{};
    qToLittleEndian(WholeDays(created), dateMask.data());

    QByteArray stored(PasswordLength, '\0');
    for (qsizetype i = 0; i < PasswordLength; ++i)
        stored[i] = static_cast<char>(header[PasswordOffset + i] ^ dateMask[i % 4]);
    password_ = QString::fromUtf16(reinterpret_cast<const char16_t*>(stored.constData()), PasswordLength / 2);
    const qsizetype end = password_.indexOf(QChar(u'\0'));
    if (end >= 0)
        password_.truncate(end);
}

bool JetHeader::Accepts(const QString& password) const {
    // Access compares database passwords with regard to letter case.
    return password_.isEmpty() || password == password_;
}
