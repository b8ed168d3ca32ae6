/*
 * Checks whether a SELECT statement's columns and tables can be traced back to base tables.
 * Tokenize turns the text into tokens once and drops whitespace and comments. Parse then walks the
 * tokens: an optional DISTINCT or ALL, then the select list, split at depth-0 commas into items
 * that ParseItem classifies, then the FROM clause, which ParseFrom reads into tables. ParseItem
 * and Parse share an aggregate flag that, together with DISTINCT or a GROUP BY, sets Grouped.
 * Every failure returns a default Result, so Ok is true only when all steps succeed.
 */
#include "db/SelectListParser.h"

namespace {

struct Token {
    enum Kind { Word, QuotedName, Literal, Symbol };
    Kind TokenKind = Symbol;
    QString Text; // names unquoted
    // Offset of the token's first character in the statement; FromPosition is taken from it.
    qsizetype Position = 0;

    // Only Word tokens match, case-insensitively, so a quoted "FROM" is never taken for the
    // keyword.
    bool Is(const char* keyword) const {
        return TokenKind == Word && Text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(char c) const {
        return TokenKind == Symbol && Text.size() == 1 && Text[0] == QLatin1Char(c);
    }
    bool IsName() const { return TokenKind == Word || TokenKind == QuotedName; }
};

bool IsWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsWordPart(QChar c) {
    // '$' may continue a word but not start one; a leading digit goes to the number branch
    // instead.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Splits the statement into words, quoted names, literals and symbols. Returns
// false on an unterminated quote.
bool Tokenize(const QString& sql, QList<Token>& tokens) {
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A line comment runs up to the newline, and the newline is then skipped as whitespace;
        // without a newline it runs to the end of the text.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // An unterminated block comment fails the whole statement, just as an unterminated
            // quote does.
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            i = end + 2;
            continue;
        }
        Token token;
        token.Position = i;
        if (IsWordStart(c)) {
            qsizetype j = i + 1;
            while (j < n && IsWordPart(sql[j]))
                ++j;
            token.TokenKind = Token::Word;
            token.Text = sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[') ||
                   c == QLatin1Char('\'')) {
            // Double quotes, backticks and single quotes close with the same character, and a
            // doubled closer stands for one: 'it''s' gives the text it's. A bracket closes at the
            // first ']' and has no escape.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    return false;
                if (sql[j] == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        text += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            // Single-quoted text is a Literal, so IsName rejects it and it can never become a
            // column, table or alias.
            token.TokenKind = c == QLatin1Char('\'') ? Token::Literal : Token::QuotedName;
            token.Text = text;
            i = j + 1;
        } else if (c.isDigit()) {
            qsizetype j = i + 1;
            // Letters and dots stay in the number, so 1.5e3 and 0x1F are each one literal, while
            // 1e-3 splits at the minus.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('.')))
                ++j;
            token.TokenKind = Token::Literal;
            token.Text = sql.mid(i, j - i);
            i = j;
        } else {
            token.TokenKind = Token::Symbol;
            // Every other character becomes a one-character symbol, so "<=" is two tokens; nothing
            // here relies on longer symbols.
            token.Text = c;
            ++i;
        }
        tokens.append(token);
    }
    return true;
}

bool IsClauseEnd(const Token& t) {
    for (const char* keyword :
         {"WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW"})
        if (t.Is(keyword))
            return true;
    return t.IsSymbol(';');
}

bool IsJoinWord(const Token& t) {
    for (const char* keyword : {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL"})
        if (t.Is(keyword))
            return true;
    return false;
}

// Words that cannot be a table's alias when they follow the table name.
bool IsReservedAfterName(const Token& t) {
    return IsJoinWord(t) || IsClauseEnd(t) || t.Is("ON") || t.Is("USING") || t.Is("FROM") || t.Is("AS");
}

bool IsAggregate(const Token& t) {
    for (const char* name : {"COUNT", "SUM", "MIN", "MAX", "AVG", "TOTAL", "GROUP_CONCAT", "STRING_AGG"})
        if (t.Is(name))
            return true;
    return false;
}

// Receives the tokens of one item, which Parse never passes empty, and may set aggregate but never
// clears it.
SelectListParser::Item ParseItem(const QList<Token>& t, bool& aggregate) {
    SelectListParser::Item item;
    qsizetype end = t.size();
    // A trailing "[AS] name" is the alias, unless the whole item is one name.
    if (end >= 2 && t[end - 1].IsName() && t[end - 2].Is("AS")) {
        item.Alias = t[end - 1].Text;
        end -= 2;
    } else if (end >= 2 && t[end - 1].IsName() && (t[end - 2].IsName() || t[end - 2].IsSymbol(')'))) {
        item.Alias = t[end - 1].Text;
        end -= 1;
    }
    // The scan stops before the alias; a word such as COUNT counts only when '(' follows it.
    for (qsizetype i = 0; i + 1 < end; ++i)
        if (IsAggregate(t[i]) && t[i + 1].IsSymbol('('))
            aggregate = true;
    // "T.* AS x" loses its alias and falls through to Expression, and so does "* AS x".
    if (end == 1 && t[0].IsSymbol('*') && item.Alias.isEmpty()) {
        item.ItemKind = SelectListParser::Item::AllColumns;
    } else if (end == 3 && t[0].IsName() && t[1].IsSymbol('.') && t[2].IsSymbol('*') &&
               item.Alias.isEmpty()) {
        item.ItemKind = SelectListParser::Item::TableAllColumns;
        item.Table = t[0].Text;
    } else if (end == 1 && t[0].IsName()) {
        item.ItemKind = SelectListParser::Item::ColumnRef;
        item.Column = t[0].Text;
    } else if (end == 3 && t[0].IsName() && t[1].IsSymbol('.') && t[2].IsName()) {
        item.ItemKind = SelectListParser::Item::ColumnRef;
        item.Table = t[0].Text;
        item.Column = t[2].Text;
    } else {
        item.ItemKind = SelectListParser::Item::Expression;
    }
    return item;
}

// Reads the FROM clause from tokens[i] up to the end of the clause.
bool ParseFrom(const QList<Token>& tokens, qsizetype i, SelectListParser::Result& result) {
    // expectTable is set after a comma or a join word and cleared once a table is read, so two
    // names in a row without an alias slot fail the parse.
    const qsizetype n = tokens.size();
    bool expectTable = true;
    while (i < n && !IsClauseEnd(tokens[i])) {
        const Token& t = tokens[i];
        if (t.IsSymbol('(') || t.IsSymbol(')')) {
            // Brackets around joins carry no meaning here; a subquery does.
            if (t.IsSymbol('(') && i + 1 < n && (tokens[i + 1].Is("SELECT") || tokens[i + 1].Is("VALUES")))
                return false;
            ++i;
            continue;
        }
        if (t.IsSymbol(',') || IsJoinWord(t)) {
            expectTable = true;
            ++i;
            continue;
        }
        if (t.Is("ON") || t.Is("USING")) {
            // Skip the condition up to the next join, comma or closing bracket.
            int depth = 0;
            ++i;
            while (i < n && !IsClauseEnd(tokens[i])) {
                const Token& c = tokens[i];
                if (c.IsSymbol('('))
                    ++depth;
                else if (c.IsSymbol(')')) {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (depth == 0 && (c.IsSymbol(',') || IsJoinWord(c)))
                    break;
                ++i;
            }
            continue;
        }
        if (!expectTable || !t.IsName())
            return false;
        SelectListParser::Table table;
        table.Name = t.Text;
        ++i;
        // For "s.t x" only t is kept as the name, and x becomes the alias.
        if (i + 1 < n && tokens[i].IsSymbol('.') && tokens[i + 1].IsName()) {
            // schema.table: the schema is the engine's business.
            table.Name = tokens[i + 1].Text;
            i += 2;
        }
        if (i < n && tokens[i].Is("AS"))
            ++i;
        // After AS, a reserved word is still not taken as an alias; it is left for the loop to
        // handle.
        if (i < n && tokens[i].IsName() && !IsReservedAfterName(tokens[i])) {
            table.Alias = tokens[i].Text;
            ++i;
        }
        result.Tables.append(table);
        expectTable = false;
    }
    // The loop stopped at a clause end, so GROUP here begins GROUP BY.
    if (i < n && tokens[i].Is("GROUP"))
        result.Grouped = true;
    // A set operation anywhere after FROM fails the parse, even one inside a WHERE subquery.
    for (; i < n; ++i)
        if (tokens[i].Is("UNION") || tokens[i].Is("EXCEPT") || tokens[i].Is("INTERSECT"))
            return false;
    // "SELECT a FROM WHERE ..." reads no table and fails.
    return !result.Tables.isEmpty();
}

} // namespace

SelectListParser::Result SelectListParser::Parse(const QString& sql) {
    Result result;
    QList<Token> tokens;
    // Only a statement that starts with SELECT is read, so WITH and VALUES fail.
    if (!Tokenize(sql, tokens) || tokens.isEmpty() || !tokens[0].Is("SELECT"))
        return result;
    qsizetype i = 1;
    if (i < tokens.size() && tokens[i].Is("DISTINCT")) {
        result.Grouped = true;
        ++i;
    } else if (i < tokens.size() && tokens[i].Is("ALL")) {
        ++i;
    }
    // The select list runs up to FROM at bracket depth 0; commas at depth 0
    // separate its items.
    QList<Token> current;
    int depth = 0;
    bool aggregate = false;
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // A FROM inside brackets, as in a subquery in the select list, does not end the list.
        if (depth == 0 && t.Is("FROM"))
            break;
        if (t.IsSymbol('('))
            ++depth;
        else if (t.IsSymbol(')'))
            --depth;
        if (depth == 0 && t.IsSymbol(',')) {
            // An empty item, as in "SELECT , a" or "a,,b", fails the parse.
            if (current.isEmpty())
                return result;
            result.Items.append(ParseItem(current, aggregate));
            current.clear();
            continue;
        }
        current.append(t);
    }
    // Without a FROM at depth 0 the loop runs to the end, so "SELECT 1" is not Ok.
    if (i >= tokens.size() || current.isEmpty())
        return result;
    result.Items.append(ParseItem(current, aggregate));
    result.FromPosition = tokens[i].Position;
    if (!ParseFrom(tokens, i + 1, result))
        return Result{};
    result.Grouped = result.Grouped || aggregate;
    result.Ok = true;
    return result;
}
