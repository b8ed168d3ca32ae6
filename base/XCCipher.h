#pragma once

#include <QByteArray>
#include <QString>

// Turns a short text into a printable, reversible stored form under a key.
// Enciphering: setKeyString, setText, DoXor, Stretch, text().
// Deciphering: setKeyString, setText, Shrink, DoXor, text().
// Setting the key re-seeds the shared generator, so each use starts alike.
class XCCipher {
public:
    void setKeyString(const QString& key);
    void setText(const QString& text);
    QString text() const;

    // XOR every character with the next byte of the keyed stream.
    void DoXor();
    // Spreads three 8-bit codes into four printable ones (codes 59 to 122).
    void Stretch();
    // The inverse of Stretch; never reads outside the text, whatever it holds.
    void Shrink();

    // The working text as 8-bit codes (for callers and tests that work on bytes).
    const QByteArray& Codes() const { return codes_; }
    void setCodes(const QByteArray& codes) { codes_ = codes; }

private:
    void SeedFromKey();

    QString keyString_;
    QByteArray codes_;
};
