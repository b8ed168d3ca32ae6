#pragma once

#include <QString>
#include <QStringView>

// Text with the marks taken off its letters: "Žluťoučký kůň" reads
// "Zlutoucky kun". The search that ignores diacritics compares this form.
//
// The letters and what they become are one fixed list (the accented and
// stroked letters of the Latin alphabets of Europe, both cases), the same for
// the program's SQLite function lumiskop_plain() and what the search hands a
// server (KeywordSearch: the sets of forms of its regular expressions, the
// lists its translate() takes the marks off with), so that both engines find
// the same records. Any other character stays as it is; letter case is kept.
class PlainText {
public:
    // The text with every listed letter replaced by its base letter.
    static QString Of(QStringView text);
    // Whether the character is one of the listed letters.
    static bool IsMarked(char32_t c);

    // The listed letters and their base letters, position for position.
    static QStringView Marked();
    static QStringView Base();
};
