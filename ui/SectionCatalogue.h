#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The catalogue of the record editor's section pages: for each page its data
// panel's design size and its elements in visual order, each with its label,
// control name, what it binds to, its binding tag and its design geometry in
// twips. One page class (SectionPage) builds any page from its table.
namespace SectionCatalogue {

enum class ElementKind {
    SingleLineText,
    MultiLineText,
    DatePicker,
    Picker,
    CompactPicker,
    LinkGrid,
    HistoryDate
};

// Which binding cases a page's DataInit and ReBind act on.
enum BindCase : int { BindRS = 1, BindRD = 2, BindDL = 4, BindRF = 8 };

struct Label {
    QString Caption; // empty: the element has no label of its own
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
};

struct Element {
    Label FieldLabel;
    QString Name;
    // The record column (text boxes, date pickers), the code-list name
    // (pickers), the link category (grids) or the history date (MekeDate,
    // LastUpdateDate).
    QString Field;
    ElementKind Kind = ElementKind::SingleLineText;
    QString Tag;
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    QString Caption;     // a picker's caption
    QStringList Columns; // a link grid's column captions (ODKAZ_URL, ODKAZ_TXT)
};

struct Page {
    QString Name;
    qint32 Width = 0;  // the data panel's design width: the minimum content width
    qint32 Height = 0; // the content height
    QString PanelTag;  // the data panel's own tag ("DIALRS" on the classification page)
    int DataInitCases = 0;
    int ReBindCases = 0;
    bool HistoryDates = false;
    QList<Element> Elements;
};

const QList<Page>& Pages();
// The page of that name, or nullptr.
const Page* Find(const QString& name);
// What a label says without its dotted leader and colon: the field's
// accessible name ("Název", "Vymezující obdélník (Min X)").
QString LabelText(const QString& caption);

} // namespace SectionCatalogue
