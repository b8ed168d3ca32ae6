#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// The program's numbered string table: messages and SQL texts loaded by number
// at run time. The texts live in one resource file, ":/strings.tsv", read on the
// first Load and kept for the rest of the run (the program has one thread).
class StringTable {
public:
    // The text with that number, or an empty text when there is none.
    static QString Load(qint32 number);

    // Reads the table's file format: one "number<TAB>text" entry per line, \r \n
    // \t and \\ escaped inside the text, '#' comment lines and blank lines
    // ignored. Malformed lines are skipped with a warning.
    static QHash<qint32, QString> Parse(QStringView content);

private:
    static const QHash<qint32, QString>& Table();
};
