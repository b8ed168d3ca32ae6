#include "records/KeywordSearch.h"

#include "catalog/SearchIndex.h"
#include "db/Connection.h"
#include "db/PlainText.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <algorithm>

namespace {

// Runs shorter than this give the trigram index nothing to look up.
constexpr qsizetype ShortestRun = 3;

// A long pattern is looked up by a bounded part of it: its few longest runs,
// each by its first characters. Every trigram of a keyword of thousands of
// characters costs the index (and on a server the planner, which extracts them
// all) far more than checking the few candidates a part of it leaves.
constexpr qsizetype MostRuns = 3;
constexpr qsizetype LongestRun = 24;

bool IsWildcard(QChar c) {
    return c == QLatin1Char('%') || c == QLatin1Char('_');
}

char32_t CodePointAt(QStringView text, qsizetype i, qsizetype& units) {
    const QChar c = text[i];
    units = 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    return c.unicode();
}

struct LookupPart {
    QStringList Runs;  // in the order of the pattern
    bool Whole = true; // no run cut and none left out but the short ones

    // A pattern that every text the whole pattern matches matches too.
    QString Pattern() const { return QLatin1Char('%') + Runs.join(QLatin1Char('%')) + QLatin1Char('%'); }
};

// The runs of a pattern between its wildcards, split further at characters
// that cannot be looked up; only runs long enough to look up are kept, and of
// a long pattern only a bounded part (MostRuns, LongestRun).
LookupPart LookupRuns(const QString& pattern, bool checkCharacters) {
    struct Run {
        qsizetype Start = 0;
        qsizetype Units = 0;
        qsizetype Length = 0; // in characters, not UTF-16 units
    };
    LookupPart part;
    QList<Run> runs;
    Run run;
    for (qsizetype i = 0, units = 1; i < pattern.size(); i += units) {
        const char32_t code = CodePointAt(pattern, i, units);
        if (IsWildcard(pattern[i]) || (checkCharacters && !KeywordSearch::Indexable(code))) {
            if (run.Length >= ShortestRun)
                runs << run;
            run = Run{i + units};
        } else if (run.Length == LongestRun) {
            part.Whole = false;
        } else {
            run.Units += units;
            ++run.Length;
        }
    }
    if (run.Length >= ShortestRun)
        runs << run;
    if (runs.size() > MostRuns) {
        part.Whole = false;
        std::stable_sort(runs.begin(), runs.end(),
                         [](const Run& a, const Run& b) { return a.Length > b.Length; });
        runs.resize(MostRuns);
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.Start < b.Start; });
    }
    for (const Run& r : runs)
        part.Runs << pattern.mid(r.Start, r.Units);
    return part;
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
        for (const QString& run : LookupRuns(pattern, true).Runs)
            parts << Phrase(run);
        return parts.join(QStringLiteral(" AND "));
    }
    // The index holds the texts as they are: a plain letter of the pattern
    // stands for itself and for each of its marked forms. Of each run the
    // three letters with the fewest forms are looked up, in all their forms.
    for (const QString& run : LookupRuns(PlainText::Of(pattern), true).Runs) {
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

// The lower-case characters whose case folds to another letter ("ς" to "σ",
// "ſ" to "s", the Greek symbol forms) and the letters they fold to, position
// for position. The server lowers text to compare it without regard to case;
// these it leaves as they are, where the program's comparison (and so
// SQLite's) folds them.
struct Folding {
    QString From;
    QString To;
};

const Folding& LowerCaseFolding() {
    static const Folding folding = [] {
        Folding f;
        for (char32_t c = 1; c <= QChar::LastValidCodePoint; ++c) {
            if (QChar::isSurrogate(c) || QChar::toLower(c) != c)
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            // A letter that folds to its own upper case (Cherokee) compares
            // alike once lowered again.
            if (folded != c && QChar::toLower(folded) != c) {
                f.From += QString::fromUcs4(&c, 1);
                f.To += QString::fromUcs4(&folded, 1);
            }
        }
        return f;
    }();
    return folding;
}

// Both texts of a record compared: the comparison holds %1 for the column.
QString EitherText(const QString& comparison) {
    return QStringLiteral("(%1 OR %2)")
        .arg(comparison.arg(QStringLiteral("OBJECT_STANDARD.NAZEV")),
             comparison.arg(QStringLiteral("OBJECT_STANDARD.POPIS")));
}

// The longest pattern the search without regard to diacritics hands a server
// as a regular expression. The server compiles and runs a longer one slower
// than it compares plain forms on the candidates, and one of many thousands of
// characters not at all.
constexpr qsizetype LongestRegex = 100;

// The condition on the texts on a server. The server reads a backslash in a
// LIKE pattern as an escape; ESCAPE '' (like_escape with '') leaves '%' and '_'
// the only special characters, as the program's patterns have them.
//
// Where the index serves a long pattern, the planner is handed only its bounded
// part to look up, and the exact comparison in a form it cannot look up (the
// lowered text): extracting the trigrams of a pattern of thousands of
// characters costs more than the whole search. The exact comparison lowers the
// pattern once (~~ is LIKE with case, which the engine leaves as it is), where
// ILIKE lowers it again for every row it reads.
QString ServerCondition(KeywordSearch::Statement& statement, bool withIndex, const QString& pattern) {
    QVariantList& values = statement.Values;
    const LookupPart part = LookupRuns(pattern, false);
    statement.UsesIndex = withIndex && !part.Runs.isEmpty();
    if (part.Whole && statement.UsesIndex) {
        values << pattern << pattern;
        return EitherText(QStringLiteral("%1 LIKE ? ESCAPE ''"));
    }
    QString condition;
    if (statement.UsesIndex) {
        const QString candidates = part.Pattern();
        condition = EitherText(QStringLiteral("%1 LIKE ? ESCAPE ''")) + QStringLiteral(" AND ");
        values << candidates << candidates;
    }
    values << pattern << pattern;
    return condition + EitherText(QStringLiteral("lower(%1) ~~ like_escape(lower(?), '')"));
}

// The same without regard to diacritics. A pattern up to LongestRegex is one
// regular expression in which each character is the set of characters alike
// (PlainRegex): the exact comparison, served by the trigram indexes. A longer
// one is looked up (and on every row checked first) by the regular expression
// of its bounded part; the exact comparison is then that of the plain forms of
// the pattern and the texts, both made by the same expression: the marks taken
// off (translate with PlainText's list) before lowering ("İ" lowers to two
// characters), the case folded after (the server may lower a final "Σ" to
// "ς"). It costs the server more for every character of a text than the
// regular expression, so it is left to the few rows a long pattern leaves.
QString ServerPlainCondition(KeywordSearch::Statement& statement, bool withIndex, const QString& pattern) {
    QVariantList& values = statement.Values;
    const LookupPart part = LookupRuns(pattern, false);
    statement.UsesIndex = withIndex && !part.Runs.isEmpty();
    const QString match = QStringLiteral("%1 ~ ?");
    if (pattern.size() <= LongestRegex) {
        const QString regex = KeywordSearch::PlainRegex(pattern);
        values << regex << regex;
        return EitherText(match);
    }
    QString condition;
    if (!part.Runs.isEmpty()) {
        const QString regex = KeywordSearch::PlainRegex(part.Pattern());
        condition = EitherText(match) + QStringLiteral(" AND ");
        values << regex << regex;
    }
    const QString plainForm = QStringLiteral("translate(lower(translate(%1, ?, ?)), ?, ?)");
    const Folding& folding = LowerCaseFolding();
    const QVariantList lists = {PlainText::Marked().toString(), PlainText::Base().toString(), folding.From,
                                folding.To};
    for (int column = 0; column < 2; ++column)
        values << lists << pattern << lists;
    return condition + EitherText(plainForm + QStringLiteral(" ~~ like_escape(") +
                                  plainForm.arg(QStringLiteral("?")) + QStringLiteral(", '')"));
}

// The condition on the texts in an SQLite file: the program looks the pattern
// up in the index itself and compares with its own like() (where a backslash
// is an ordinary character) and lumiskop_plain().
QString FileCondition(KeywordSearch::Statement& statement, bool withIndex, const QString& pattern, bool plain,
                      bool ignoreDiacritics) {
    QVariantList& values = statement.Values;
    QString condition;
    if (const QString lookup = withIndex ? KeywordSearch::IndexQuery(pattern, ignoreDiacritics) : QString();
        !lookup.isEmpty()) {
        condition = QStringLiteral("OBJECT_STANDARD.ID IN (SELECT rowid FROM %1 WHERE %1 MATCH ?) AND ")
                        .arg(SearchIndex::FtsTable);
        values << lookup;
        statement.UsesIndex = true;
    }
    const QString compared = plain ? PlainText::Of(pattern) : pattern;
    values << compared << compared;
    return condition +
           EitherText(plain ? QStringLiteral("lumiskop_plain(%1) LIKE ?") : QStringLiteral("%1 LIKE ?"));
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
    for (qsizetype i = 0, units = 1; i < core.size(); i += units) {
        const char32_t code = CodePointAt(core, i, units);
        if (code == U'%') {
            regex += QLatin1String(".*");
        } else if (code == U'_') {
            regex += QLatin1Char('.');
        } else if (const QList<char32_t> alike = Alike(code); alike.size() > 1) {
            // Every form in every case, compared with case (~): the server's
            // ~* never matches a title-case letter ("ǅ") in the text. Its
            // trigram index looks up the lower-case members.
            regex += QLatin1Char('[') + QString::fromUcs4(alike.constData(), alike.size()) + QLatin1Char(']');
        } else if (QChar::isLetterOrNumber(code)) {
            regex += QString::fromUcs4(&code, 1);
        } else {
            // A backslash makes any other character literal, itself included.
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
    // A pattern without letters ("%") matches the same texts with or without
    // their marks: no need to take them off every record's texts.
    const bool plain = ignoreDiacritics &&
                       std::any_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return c.isLetter(); });
    QString where;
    if (MatchesAnyText(pattern)) {
        // Planned and run as the test it is: the server estimates and checks
        // LIKE '%' row by row as it would any pattern.
        where = QStringLiteral("(OBJECT_STANDARD.NAZEV IS NOT NULL OR OBJECT_STANDARD.POPIS IS NOT NULL)");
    } else if (onServer) {
        // The server looks the pattern up in its indexes wherever that is
        // cheaper than reading every row.
        where = plain ? ServerPlainCondition(statement, withIndex, pattern)
                      : ServerCondition(statement, withIndex, pattern);
    } else {
        where = FileCondition(statement, withIndex, pattern, plain, ignoreDiacritics);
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
