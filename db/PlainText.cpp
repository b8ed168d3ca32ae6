#include "db/PlainText.h"

#include <QHash>

namespace {

// Position for position: a letter of the first string becomes the letter of the
// second. Both strings hold characters of the Basic Multilingual Plane only.
// The last one is the angstrom sign, which folds to "å" and so goes with it.
const QString MarkedLetters = QStringLiteral(
    "ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝàáâãäåçèéêëìíîïðñòóôõöøùúûüýÿĀāĂăĄąĆćĈĉĊċČčĎďĐđĒēĔĕĖėĘęĚěĜĝĞğĠġĢģĤĥĦħ"
    "ĨĩĪīĬĭĮįİıĴĵĶķĹĺĻļĽľĿŀŁłŃńŅņŇňŌōŎŏŐőŔŕŖŗŘřŚśŜŝŞşŠšŢţŤťŦŧŨũŪūŬŭŮůŰűŲųŴŵŶŷŸŹźŻżŽžǍǎǏǐǑǒǓǔȘșȚțÅ");
const QString BaseLetters = QStringLiteral(
    "AAAAAACEEEEIIIIDNOOOOOOUUUUYaaaaaaceeeeiiiidnoooooouuuuyyAaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHh"
    "IiIiIiIiIiJjKkLlLlLlLlLlNnNnNnOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzAaIiOoUuSsTtA");

// The first and last listed letter: text without a character in between needs
// no replacing.
constexpr char16_t FirstMarked = u'\u00C0';
constexpr char16_t LastMarked = u'\u212B'; // the angstrom sign, an A with a ring

const QHash<char16_t, char16_t>& Map() {
    static const QHash<char16_t, char16_t> map = [] {
        Q_ASSERT(MarkedLetters.size() == BaseLetters.size());
        QHash<char16_t, char16_t> m;
        for (qsizetype i = 0; i < MarkedLetters.size(); ++i)
            m.insert(MarkedLetters[i].unicode(), BaseLetters[i].unicode());
        return m;
    }();
    return map;
}

} // namespace

QString PlainText::Of(QStringView text) {
    QString plain = text.toString();
    const QHash<char16_t, char16_t>& map = Map();
    for (QChar& c : plain) {
        if (c.unicode() < FirstMarked || c.unicode() > LastMarked)
            continue;
        const auto found = map.constFind(c.unicode());
        if (found != map.constEnd())
            c = QChar(found.value());
    }
    return plain;
}

bool PlainText::IsMarked(char32_t c) {
    return c >= FirstMarked && c <= LastMarked && Map().contains(char16_t(c));
}

QStringView PlainText::Marked() {
    return MarkedLetters;
}

QStringView PlainText::Base() {
    return BaseLetters;
}
