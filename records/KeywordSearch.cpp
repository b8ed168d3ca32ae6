#include "records/KeywordSearch.h"

#include "db/Connection.h"
#include "db/PlainText.h"
#include "sysdb/SearchIndex.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <algorithm>

namespace {

// Runs shorter than this give the trigram index nothing to look up.
constexpr qsizetype ShortestRun = 3;

bool IsWildcard(QChar c) {
    return c == QLatin1Char('%') || c == QLatin1Char('_');
}

// The runs of a pattern between its wildcards, split further at characters
// that cannot be looked up; only runs long enough to look up are kept.
QStringList LookupRuns(const QString& pattern, bool checkCharacters) {
    QStringList runs;
    QString run;
    qsizetype length = 0; // in characters, not UTF-16 units
    const auto close = [&] {
        if (length >= ShortestRun)
            runs << run;
        run.clear();
        length = 0;
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        char32_t code = c.unicode();
        qsizetype units = 1;
        if (c.isHighSurrogate() && i + 1 < pattern.size() && pattern[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, pattern[i + 1]);
            units = 2;
        }
        if (IsWildcard(c) || (checkCharacters && !KeywordSearch::Indexable(code))) {
            close();
        } else {
            run += pattern.mid(i, units);
            ++length;
        }
        i += units - 1;
    }
    close();
    return runs;
}

// A phrase of the FTS5 query language: the text in double quotes, a quote in
// it doubled. Nothing else inside is special.
QString Phrase(QString text) {
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The most forms one trigram of a search without regard to diacritics may be
// looked up in ("rek" has 80: r ŕ ŗ ř, ten kinds of e, k ķ); a run whose every
// trigram has more (all vowels, say) is not looked up.
constexpr qsizetype MostForms = 300;

// A pattern of nothing but '%' matches every text, the empty one included.
bool MatchesAnyText(const QString& pattern) {
    return !pattern.isEmpty() &&
           std::all_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return c == QLatin1Char('%'); });
}

QString TermFilter(qint32 value) {
    return value != 0 ? QStringLiteral(" = ") + QString::number(value) : QStringLiteral(" <> 0");
}

const QString Columns = QStringLiteral("SELECT OBJECT_STANDARD.ID, OBJECT_STANDARD.NAZEV, "
                                       "OBJECT_STANDARD.POPIS, OBJECT_STANDARD.UserID FROM OBJECT_STANDARD");

// One row per record however many terms classify it: no join. One term is
// looked up once (IN over its records, by the term's index); any term is
// checked record by record (EXISTS, by the record's index). A correlated
// EXISTS for one term would read that term's rows for every record.
QString Filters(qint32 term, qint32 owner) {
    const QString classified =
        QStringLiteral("KLASIF.SUPER_TERM_ID = 0 AND KLASIF.K_TEZAUR = 3 AND KLASIF.ID_TERM");
    const QString byTerm =
        term != 0
            ? QStringLiteral("OBJECT_STANDARD.ID IN (SELECT KLASIF.ID FROM KLASIF WHERE %1%2)")
            : QStringLiteral("EXISTS (SELECT 1 FROM KLASIF WHERE KLASIF.ID = OBJECT_STANDARD.ID AND %1%2)");
    return QStringLiteral(" AND OBJECT_STANDARD.UserID%1 AND ").arg(TermFilter(owner)) +
           byTerm.arg(classified, TermFilter(term));
}

} // namespace

// SQLite's folding follows an older Unicode than the program's: letters that
// gained a case partner since (in the IPA block, the Cyrillic one, two Greek
// ones) fold differently and are left out. A test checks the whole list
// against the SQLite in use.
bool KeywordSearch::Indexable(char32_t c) {
    if (c == 0)
        return false;
    const bool latin = c < 0x0250 || (c >= 0x02B0 && c < 0x0370);
    const bool greek = c >= 0x0370 && c < 0x0400 && c != 0x037F && c != 0x03F3;
    return latin || greek || (c >= 0x1E00 && c < 0x2C00) || (c >= 0x3000 && c < 0xA000) ||
           (c >= 0xAC00 && c < 0xD7A4) || (c >= 0xFF00 && c < 0xFFF0);
}

QStringList KeywordSearch::Forms(QChar letter) {
    const char32_t folded = QChar::toCaseFolded(char32_t(letter.unicode()));
    QStringList forms = {QString(QChar(char16_t(folded)))};
    const QStringView marked = PlainText::Marked();
    const QStringView base = PlainText::Base();
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (QChar::toCaseFolded(char32_t(base[i].unicode())) != folded)
            continue;
        const QString form(QChar(char16_t(QChar::toCaseFolded(char32_t(marked[i].unicode())))));
        if (!forms.contains(form))
            forms << form;
    }
    return forms;
}

QString KeywordSearch::IndexQuery(const QString& pattern, bool ignoreDiacritics) {
    QStringList parts;
    if (!ignoreDiacritics) {
        for (QString run : LookupRuns(pattern, true))
            parts << Phrase(run);
        return parts.join(QStringLiteral(" AND "));
    }
    // The index holds the texts as they are: a plain letter of the pattern
    // stands for itself and for each of its marked forms. Of each run the
    // three letters with the fewest forms are looked up, in all their forms.
    for (const QString& run : LookupRuns(PlainText::Of(pattern), true)) {
        QList<QStringList> forms;
        for (QChar c : run)
            forms << Forms(c);
        qsizetype best = -1;
        qsizetype fewest = MostForms + 1;
        for (qsizetype i = 0; i + ShortestRun <= run.size(); ++i) {
            const qsizetype count = forms[i].size() * forms[i + 1].size() * forms[i + 2].size();
            if (count < fewest) {
                fewest = count;
                best = i;
            }
        }
        if (best < 0)
            continue;
        QStringList alternatives;
        for (const QString& a : forms[best])
            for (const QString& b : forms[best + 1])
                for (const QString& c : forms[best + 2])
                    alternatives << Phrase(a + b + c);
        parts << QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(" AND "));
}

namespace {

// Every character by the letter its case folds to.
const QHash<char32_t, QList<char32_t>>& ByFolding() {
    static const QHash<char32_t, QList<char32_t>> map = [] {
        QHash<char32_t, QList<char32_t>> m;
        for (char32_t c = 1; c <= QChar::LastValidCodePoint; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c || QChar::toUpper(c) != c || QChar::toLower(c) != c)
                m[folded].append(c);
        }
        return m;
    }();
    return map;
}

} // namespace

QList<char32_t> KeywordSearch::Alike(char32_t c) {
    const QHash<char32_t, QList<char32_t>>& byFolding = ByFolding();
    QList<char32_t> alike = {c};
    const QStringList forms = c < 0x10000 ? Forms(PlainText::Of(QString(QChar(char16_t(c))))[0])
                                          : QStringList(QString::fromUcs4(&c, 1));
    for (const QString& form : forms) {
        const char32_t folded = QChar::toCaseFolded(form.toUcs4().value(0));
        for (char32_t member : byFolding.value(folded, {folded}))
            if (!alike.contains(member))
                alike.append(member);
    }
    return alike;
}

QString KeywordSearch::PlainRegex(const QString& pattern) {
    QString core = pattern;
    const bool openStart = core.startsWith(QLatin1Char('%'));
    const bool openEnd = core.endsWith(QLatin1Char('%'));
    while (core.startsWith(QLatin1Char('%')))
        core.remove(0, 1);
    while (core.endsWith(QLatin1Char('%')))
        core.chop(1);
    QString regex = openStart ? QString() : QStringLiteral("^");
    for (qsizetype i = 0; i < core.size(); ++i) {
        const QChar c = core[i];
        if (c == QLatin1Char('%')) {
            regex += QLatin1String(".*");
            continue;
        }
        if (c == QLatin1Char('_')) {
            regex += QLatin1Char('.');
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < core.size() && core[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, core[++i]);
        // The server compares without regard to case itself (~*), and its
        // trigram index serves sets of lower-case letters only: upper-case
        // forms are left to it. (So the server misses the few characters it
        // cannot reach from a lower-case one: title-case digraphs such as "ǅ"
        // and the Kelvin and angstrom signs.)
        QList<char32_t> members;
        for (char32_t alike : Alike(code))
            if (QChar::toLower(alike) == alike)
                members.append(alike);
        if (members.isEmpty())
            members.append(code);
        if (members.size() > 1) {
            regex +=
                QLatin1Char('[') + QString::fromUcs4(members.constData(), members.size()) + QLatin1Char(']');
        } else if (QChar::isLetterOrNumber(code)) {
            regex += QString::fromUcs4(&code, 1);
        } else {
            // A backslash makes any other character literal.
            regex += QLatin1Char('\\') + QString::fromUcs4(&code, 1);
        }
    }
    if (!openEnd)
        regex += QLatin1Char('$');
    return regex;
}

KeywordSearch::Statement KeywordSearch::Build(bool onServer, bool withIndex, qint32 term, qint32 owner,
                                              const QString& pattern, bool ignoreDiacritics) {
    Statement statement;
    QString nazev = QStringLiteral("OBJECT_STANDARD.NAZEV");
    QString popis = QStringLiteral("OBJECT_STANDARD.POPIS");
    QString compared = pattern;
    QString comparison = QStringLiteral(" LIKE ?");
    // A pattern without letters ("%") matches the same texts with or without
    // their marks: no need to take them off every record's texts.
    if (ignoreDiacritics &&
        std::any_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return c.isLetter(); })) {
        if (onServer) {
            // Each letter becomes the set of its forms: the server's trigram
            // indexes on the texts serve this as they serve ILIKE.
            compared = PlainRegex(pattern);
            comparison = QStringLiteral(" ~* ?");
        } else {
            compared = PlainText::Of(pattern);
            nazev = QStringLiteral("lumiskop_plain(%1)").arg(nazev);
            popis = QStringLiteral("lumiskop_plain(%1)").arg(popis);
        }
    }
    QString where;
    if (onServer) {
        // The server looks the pattern up in its indexes wherever that is
        // cheaper than reading every row.
        statement.UsesIndex = withIndex && !LookupRuns(pattern, false).isEmpty();
    } else if (const QString lookup = withIndex ? IndexQuery(pattern, ignoreDiacritics) : QString();
               !lookup.isEmpty()) {
        where = QStringLiteral("OBJECT_STANDARD.ID IN (SELECT rowid FROM %1 WHERE %1 MATCH ?) AND ")
                    .arg(SearchIndex::FtsTable);
        statement.Values << lookup;
        statement.UsesIndex = true;
    }
    if (MatchesAnyText(pattern)) {
        // Planned and run as the test it is: the server estimates and checks
        // LIKE '%' row by row as it would any pattern.
        where += QStringLiteral("(%1 IS NOT NULL OR %2 IS NOT NULL)").arg(nazev, popis);
    } else {
        where += QStringLiteral("(%1 OR %2)").arg(nazev + comparison, popis + comparison);
        statement.Values << compared << compared;
    }
    statement.Sql = Columns + QStringLiteral(" WHERE ") + where + Filters(term, owner);
    return statement;
}

bool KeywordSearch::CatalogueCanHold(QStringView keyword) {
    return keyword.isValidUtf16() && !keyword.contains(QChar(u'\0'));
}

bool KeywordSearch::OnServer(const Connection& connection) {
    return connection.Engine().Name() == QLatin1String("PostgreSQL");
}

bool KeywordSearch::HasIndex(Connection& connection) {
    const bool onServer = OnServer(connection);
    return connection.ExecuteScalar(SearchIndex::PresenceQuery(onServer), {}).toInt() ==
           SearchIndex::Parts(onServer);
}

KeywordSearch::Statement KeywordSearch::For(Connection& connection, qint32 term, qint32 owner,
                                            const QString& pattern, bool ignoreDiacritics) {
    return Build(OnServer(connection), HasIndex(connection), term, owner, pattern, ignoreDiacritics);
}
