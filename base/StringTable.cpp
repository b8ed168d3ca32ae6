/*
 * Loads the numbered texts once from a resource, parsing each line into a number and an unescaped
 * text; Load then only reads from that table.
 */
#include "base/StringTable.h"

#include <QDebug>
#include <QFile>

namespace {

const QString ResourcePath = QStringLiteral(":/strings.tsv");

// A lone backslash before anything else is kept as it is: SQL texts may carry
// one, and losing it silently would be worse than a stray character.
QString Unescape(QStringView text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == text.size()) {
            result.append(c);
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'r') {
            result.append(u'\r');
        } else if (next == u'n') {
            result.append(u'\n');
        } else if (next == u't') {
            result.append(u'\t');
        } else if (next == u'\\') {
            result.append(u'\\');
        } else {
            // Skipping the ++i below means the following character is read again on its own, so
            // "\q" stays "\q".
            result.append(c);
            continue;
        }
        ++i;
    }
    return result;
}

} // namespace

QString StringTable::Load(qint32 number) {
    return Table().value(number);
}

const QHash<qint32, QString>& StringTable::Table() {
    static const QHash<qint32, QString> table = [] {
        QFile file(ResourcePath);
        // If the resource cannot be opened, the table stays empty for the whole run and every Load
        // returns an empty text.
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("StringTable: cannot open %s", qPrintable(ResourcePath));
            return QHash<qint32, QString>();
        }
        return Parse(QString::fromUtf8(file.readAll()));
    }();
    return table;
}

QHash<qint32, QString> StringTable::Parse(QStringView content) {
    QHash<qint32, QString> table;
    qsizetype lineNumber = 0;
    for (QStringView line : content.split(u'\n')) {
        ++lineNumber;
        // Dropping a trailing carriage return lets files with Windows line ends parse the same
        // way.
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        // Requiring tab > 0 rejects lines that have no tab or nothing before it; "42\tYes" gives
        // entry 42 with the text "Yes".
        const qint32 number = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok) {
            qWarning("StringTable: line %lld is not \"number<TAB>text\"", static_cast<long long>(lineNumber));
            continue;
        }
        if (table.contains(number)) {
            qWarning("StringTable: entry %d defined twice, line %lld wins", number,
                     static_cast<long long>(lineNumber));
        }
        table.insert(number, Unescape(line.mid(tab + 1)));
    }
    return table;
}
