/*
 * A search window over the record manager's result recordset, fed by a filter group (keyword,
 * owner, classification term, diacritics switch) and a read-only grid. Find binds the manager,
 * fills the filter lists on the first opening (Form_Load), shows the window and places it. Any
 * filter change re-enables the run button. cmdRun_Click turns the filter into a pattern, a term
 * code and an owner ID, asks the manager to search, and binds the model to rsFind. The grid's
 * current row is mirrored into the recordset's position, which the manager opens. Closing keeps
 * the geometry in a file-level rectangle for the rest of the run and tells the manager.
 */
#include "records/frmFindDataFile.h"

#include "base/ApplicationServices.h"
#include "base/ChildWindowHost.h"
#include "base/DialogHost.h"
#include "base/Drawings.h"
#include "base/SelectOnFocus.h"
#include "base/Twips.h"
#include "base/mGlobFc.h"
#include "codelists/CDialCheck.h"
#include "codelists/CDials.h"
#include "db/Recordset.h"
#include "db/RecordsetTableModel.h"
#include "records/CDataFiles.h"
#include "sysdb/CSysDatabase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>

namespace {

// The code list whose items fill the classification box; Any is the first entry of both boxes and
// the keyword box's default.
const QString ClassificationList = QStringLiteral("CZKS");
const QString Any = QStringLiteral("*");

// Width, height, left and top of the window in twips; empty until the first opening.
QRect savedGeometry;

// The design margin between the window, the frame and their controls.
constexpr qint32 Margin = 120;

struct FieldLabel {
    const char* Text;
    const char* Name; // the label without its dot leader
};

// The order matches the fields list {txtKeyWord, cmbUsers, cmbCZKS} in the constructor and in
// LayOutDesign. Text is shown; Name gives the field's accessible name and the width the fields
// start after.
const FieldLabel FieldLabels[] = {
    {"Dle klíčového slova: . . . . . . . . . . . . . . . . . . . .", "Dle klíčového slova:"},
    {"Od vlastníka: . . . . . . . . . . . . . . . . . . . .", "Od vlastníka:"},
    {"V klasifikaci: . . . . . . . . . . . . . . . . . . . .", "V klasifikaci:"},
};

// Each coordinate is converted on its own, so a rectangle may not convert back to exactly the same
// twips.
QRect ToPixels(const QRect& twips) {
    return {Twips::ToPixels(twips.x()), Twips::ToPixels(twips.y()), Twips::ToPixels(twips.width()),
            Twips::ToPixels(twips.height())};
}

QRect ToTwips(const QRect& pixels) {
    return {Twips::FromPixels(pixels.x()), Twips::FromPixels(pixels.y()), Twips::FromPixels(pixels.width()),
            Twips::FromPixels(pixels.height())};
}

// A negative width, from a window narrower than its margins, becomes zero rather than an invalid
// size.
void SetWidthTwips(QWidget* control, qint32 width) {
    control->resize(Twips::ToPixels(std::max<qint32>(width, 0)), control->height());
}

qint32 LeftTwips(const QWidget* control) {
    return Twips::FromPixels(control->x());
}

qint32 WidthTwips(const QWidget* control) {
    return Twips::FromPixels(control->width());
}

} // namespace

// Builds the controls, wires them and lays them out in design positions. The content widget is
// watched for resizes, and the lists and grid are watched for keys (eventFilter).
frmFindDataFile::frmFindDataFile(QWidget* parent) : QMdiSubWindow(parent) {
    setObjectName(QStringLiteral("frmFindDataFile"));
    setWindowTitle(QStringLiteral("Hledání datového souboru"));
    setWindowIcon(Drawings::Icon("find", 16));
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    setWidget(content);

    fFilter = new QGroupBox(QStringLiteral("Vyhlédávací filtr"), content);
    fFilter->setObjectName(QStringLiteral("fFilter"));
    txtKeyWord = new QLineEdit(fFilter);
    txtKeyWord->setObjectName(QStringLiteral("txtKeyWord"));
    cmbUsers = new QComboBox(fFilter);
    cmbUsers->setObjectName(QStringLiteral("cmbUsers"));
    cmbCZKS = new QComboBox(fFilter);
    cmbCZKS->setObjectName(QStringLiteral("cmbCZKS"));
    // Index i pairs each field with FieldLabels[i] and a label named lblFieldLabel_i, kept in
    // lblFieldLabel in the same order.
    const QList<QWidget*> fields = {txtKeyWord, cmbUsers, cmbCZKS};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        auto* label = new QLabel(QString::fromUtf8(FieldLabels[i].Text), fFilter);
        label->setObjectName(QStringLiteral("lblFieldLabel_%1").arg(i));
        label->setBuddy(fields[i]);
        fields[i]->setAccessibleName(QString::fromUtf8(FieldLabels[i].Name));
        lblFieldLabel.append(label);
    }
    chkIgnoreDiacritics = new QCheckBox(QStringLiteral("Bez ohledu na diakritiku"), fFilter);
    chkIgnoreDiacritics->setObjectName(QStringLiteral("chkIgnoreDiacritics"));
    chkIgnoreDiacritics->setAccessibleName(chkIgnoreDiacritics->text());
    cmdRun = new QPushButton(QStringLiteral("Aktualizuj seznam"), fFilter);
    cmdRun->setObjectName(QStringLiteral("cmdRun"));

    // Only NAZEV and POPIS become grid columns; FieldName maps a column back to one of them for
    // sorting.
    model_ = new RecordsetTableModel({{QStringLiteral("NAZEV"), QStringLiteral("Název")},
                                      {QStringLiteral("POPIS"), QStringLiteral("Popis")}},
                                     this);
    dgDataFiles = new QTableView(content);
    dgDataFiles->setObjectName(QStringLiteral("dgDataFiles"));
    dgDataFiles->setAccessibleName(QStringLiteral("Nalezené datové soubory"));
    dgDataFiles->setModel(model_);
    dgDataFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgDataFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    dgDataFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgDataFiles->setWordWrap(false);
    dgDataFiles->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed to the font's line height plus six pixels.
    dgDataFiles->verticalHeader()->setDefaultSectionSize(dgDataFiles->fontMetrics().height() + 6);
    dgDataFiles->verticalHeader()->hide();
    dgDataFiles->horizontalHeader()->setStretchLastSection(true);
    dgDataFiles->horizontalHeader()->setSectionsClickable(true);
    dgDataFiles->horizontalHeader()->setDefaultSectionSize(200);

    setTabOrder(txtKeyWord, cmbUsers);
    setTabOrder(cmbUsers, cmbCZKS);
    setTabOrder(cmbCZKS, chkIgnoreDiacritics);
    setTabOrder(chkIgnoreDiacritics, cmdRun);
    setTabOrder(cmdRun, dgDataFiles);
    LayOutDesign();

    SelectOnFocus::Install(txtKeyWord);
    content->installEventFilter(this);
    cmbUsers->installEventFilter(this);
    cmbCZKS->installEventFilter(this);
    dgDataFiles->installEventFilter(this);
    // Every filter change goes to FilterChanged, which re-enables the run button. Return in the
    // keyword box clicks it, but only while it is enabled.
    connect(txtKeyWord, &QLineEdit::textChanged, this, &frmFindDataFile::FilterChanged);
    connect(txtKeyWord, &QLineEdit::returnPressed, cmdRun, &QPushButton::animateClick);
    connect(cmbUsers, &QComboBox::activated, this, &frmFindDataFile::FilterChanged);
    connect(cmbCZKS, &QComboBox::activated, this, &frmFindDataFile::FilterChanged);
    connect(chkIgnoreDiacritics, &QCheckBox::toggled, this, &frmFindDataFile::FilterChanged);
    connect(cmdRun, &QPushButton::clicked, this, &frmFindDataFile::cmdRun_Click);
    connect(dgDataFiles->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmFindDataFile::dgDataFiles_HeadClick);
    connect(dgDataFiles, &QTableView::doubleClicked, this, &frmFindDataFile::dgDataFiles_Open);
    connect(dgDataFiles->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmFindDataFile::ShowCurrentRow);
    // Repaints the grid each time the window is about to be activated.
    connect(this, &QMdiSubWindow::aboutToActivate, dgDataFiles->viewport(), qOverload<>(&QWidget::update));
    // The model reads rows as the list scrolls and reports a failed read here.
    connect(model_, &RecordsetTableModel::ReadFailed, this, &frmFindDataFile::ReadFailed);
}

frmFindDataFile::~frmFindDataFile() = default;

void frmFindDataFile::LayOutDesign() {
    // The fields start where the longest label's text ends; the dot leaders of
    // the labels run on underneath up to them.
    const QFontMetrics metrics(font());
    int labelText = 0;
    for (const FieldLabel& label : FieldLabels)
        labelText = std::max(labelText, metrics.horizontalAdvance(QString::fromUtf8(label.Name)));
    // The fields' left edge is the margin plus the widest label name and 24 pixels, so every field
    // starts at the same place whatever the font.
    const qint32 fieldLeft = Margin + Twips::FromPixels(labelText + 24);
    const int rowHeight = std::max(txtKeyWord->sizeHint().height(), cmbUsers->sizeHint().height());
    const int titleHeight = metrics.height() + 10;
    const QList<QWidget*> fields = {txtKeyWord, cmbUsers, cmbCZKS};
    int top = titleHeight;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        fields[i]->setGeometry(Twips::ToPixels(fieldLeft), top, 120, rowHeight);
        // Each label reaches to 4 pixels short of its field, so the dots of its text fill the gap;
        // dots beyond that width are not shown.
        lblFieldLabel[i]->setGeometry(Twips::ToPixels(Margin), top, Twips::ToPixels(fieldLeft - Margin) - 4,
                                      rowHeight);
        top += rowHeight + 6;
    }
    chkIgnoreDiacritics->setGeometry(Twips::ToPixels(fieldLeft), top, chkIgnoreDiacritics->sizeHint().width(),
                                     chkIgnoreDiacritics->sizeHint().height());
    top += chkIgnoreDiacritics->height() + 6;
    cmdRun->setGeometry(Twips::ToPixels(Margin), top + 4, 120, cmdRun->sizeHint().height());
    // The frame ends one margin below the run button.
    const int frameHeight = cmdRun->geometry().bottom() + 1 + Twips::ToPixels(Margin);
    fFilter->setGeometry(Twips::ToPixels(Margin), Twips::ToPixels(Margin / 2), 360, frameHeight);
    dgDataFiles->move(Twips::ToPixels(Margin), fFilter->geometry().bottom() + 1 + Twips::ToPixels(Margin));
    // The minimum height leaves 1500 twips of grid below the filter frame.
    setMinimumSize(Twips::ToPixels(2400), fFilter->geometry().bottom() + Twips::ToPixels(1500));
    // The filter's own widths are set for a window of the usual width and
    // kept when the window is made narrower than the filter needs.
    const qint32 designWidth = 6000;
    // With the frame's left at one margin (120 twips), its width comes to about 6000 - 240 - 240 =
    // 5520 twips, so a frame placed as designed leaves one margin on each side.
    SetWidthTwips(fFilter, designWidth - 2 * Margin - 2 * LeftTwips(fFilter));
    for (QWidget* field : fields)
        SetWidthTwips(field, WidthTwips(fFilter) - LeftTwips(field) - LeftTwips(cmdRun));
    // The button spans the frame with equal margins on both sides.
    SetWidthTwips(cmdRun, WidthTwips(fFilter) - 2 * LeftTwips(cmdRun));
}

// --- Showing and loading -----------------------------------------------------------

void frmFindDataFile::Find(CDataFiles* manager) {
    // The manager is taken again on every call, but the lists are filled and the geometry applied
    // only when the window is not loaded, so a window that is already open keeps its filter and
    // place.
    manager_ = manager;
    const bool load = !loaded_;
    if (load)
        Form_Load();
    ChildWindowHost::Show(this);
    // Runs after ChildWindowHost::Show so that mdiArea(), which is null for a subwindow outside an
    // area, can give the frame's height.
    if (load)
        ApplyGeometry();
}

void frmFindDataFile::ApplyGeometry() {
    // The first opening fills the frame's height as a panel at its left.
    if (savedGeometry.isNull()) {
        // Without an area, a height of 600 pixels is assumed.
        const QWidget* frame = mdiArea() ? mdiArea()->viewport() : nullptr;
        const qint32 height = Twips::FromPixels(frame ? frame->height() : 600);
        // Width is the frame height but at most 6000 twips: a frame 8000 twips tall gives 6000 by
        // 8000, and one 4000 tall gives 4000 by 4000.
        savedGeometry = QRect(0, 0, std::min<qint32>(6000, height), height);
    }
    setGeometry(ToPixels(savedGeometry));
}

QRect frmFindDataFile::SavedGeometry() {
    return savedGeometry;
}

void frmFindDataFile::ForgetGeometry() {
    savedGeometry = QRect();
}

CDataFiles* frmFindDataFile::Manager() const {
    return manager_;
}

// Clears the previous lists and result. The classification and owner lists are filled only for a
// Ready manager with an application; otherwise they stay empty and a search uses term and owner 0
// through the fallbacks in cmdRun_Click.
void frmFindDataFile::Form_Load() {
    loaded_ = true;
    txtKeyWord->setText(Any);
    cmbCZKS->clear();
    cmbUsers->clear();
    classificationCodes_.clear();
    model_->setSource(nullptr);
    if (manager_ && manager_->Status() == CDataFiles::Ready && manager_->Application()) {
        sysDatabase_ = manager_->Application()->SysDatabase();
        FillClassification();
        FillUsers();
    }
    cmdRun->setEnabled(true);
}

void frmFindDataFile::FillClassification() {
    const CDials* dials = manager_->Application()->Dials();
    // A code list that is missing, not a CDialCheck, or whose items are not open leaves the box
    // empty, and setCurrentIndex(0) then leaves no current item.
    const auto list =
        dials ? std::dynamic_pointer_cast<CDialCheck>(dials->Item(ClassificationList)) : nullptr;
    const std::unique_ptr<Recordset> items = list ? list->ItemList() : nullptr;
    if (items && items->State() == adStateOpen) {
        cmbCZKS->addItem(Any);
        // Code 0 for Any keeps classificationCodes_ aligned index for index with the box's items.
        classificationCodes_.append(0);
        try {
            for (items->MoveFirst(); !items->IsEOF(); items->MoveNext()) {
                cmbCZKS->addItem(items->Value(QStringLiteral("DESCRIPTION")).toString());
                classificationCodes_.append(items->Value(QStringLiteral("ID")).toInt());
            }
        } catch (const DbError&) {
            // The terms read so far stay offered.
        }
    }
    cmbCZKS->setCurrentIndex(0);
}

void frmFindDataFile::FillUsers() {
    // Any comes first, even without a system database.
    cmbUsers->addItem(Any);
    if (!sysDatabase_)
        return;
    const qint32 count = sysDatabase_->UsersCount();
    for (qint32 i = 0; i < count; ++i)
        cmbUsers->addItem(sysDatabase_->UsersName(i));
    // The owner filter starts at the user's own records.
    const qint32 own = cmbUsers->findText(sysDatabase_->ActiveUserName(), Qt::MatchFixedString);
    if (own >= 0)
        cmbUsers->setCurrentIndex(own);
}

// --- Filters and search ------------------------------------------------------------

void frmFindDataFile::FilterChanged() {
    cmdRun->setEnabled(true);
    // Making the button default lets Enter in the window run the search.
    cmdRun->setDefault(true);
}

QString frmFindDataFile::KeywordPattern(const QString& keyword) {
    // Spaces around the keyword are trimmed. For example, " ab* " becomes "ab%", then "%ab%"; "?x"
    // becomes "_x", then "_x%"; "*" stays "%"; and an empty box becomes "%".
    QString pattern = keyword.trimmed().replace(QLatin1Char('*'), QLatin1Char('%'));
    pattern = pattern.trimmed().replace(QLatin1Char('?'), QLatin1Char('_'));
    const auto isWildcard = [](QChar c) { return c == QLatin1Char('%') || c == QLatin1Char('_'); };
    if (pattern.isEmpty() || !isWildcard(pattern.front()))
        pattern.prepend(QLatin1Char('%'));
    if (!isWildcard(pattern.back()))
        pattern.append(QLatin1Char('%'));
    return pattern;
}

void frmFindDataFile::cmdRun_Click() {
    // The pattern is taken before the box is refilled, so an empty box searches with "%".
    const QString pattern = KeywordPattern(txtKeyWord->text());
    if (txtKeyWord->text().isEmpty()) {
        // Blocking signals keeps FilterChanged from re-enabling the button this click disables.
        const QSignalBlocker quiet(txtKeyWord);
        txtKeyWord->setText(Any);
    }
    cmdRun->setEnabled(false);
    cmdRun->setDefault(false);
    if (!manager_)
        return;
    const qint32 position = cmbCZKS->currentIndex();
    // When the box has no current item (index -1), or for Any, the term is 0, which means any
    // term.
    const qint32 term =
        position >= 0 && position < classificationCodes_.size() ? classificationCodes_[position] : 0;
    const qint32 owner = sysDatabase_ ? sysDatabase_->UserID(cmbUsers->currentText()) : 0;
    // When the search fails, the grid keeps its previous result.
    if (!manager_->Find(term, owner, pattern, chkIgnoreDiacritics->isChecked()))
        return;
    model_->setSource(manager_->rsFind());
    // A new result is shown unsorted, so the sort indicator is hidden until a header is clicked.
    dgDataFiles->horizontalHeader()->setSortIndicatorShown(false);
    if (model_->rowCount() > 0)
        dgDataFiles->setCurrentIndex(model_->index(0, 0));
}

// --- The result grid ---------------------------------------------------------------

void frmFindDataFile::dgDataFiles_HeadClick(int column) {
    // Sorting is done by the recordset; the model follows only after the recordset accepts it.
    // Without an open result or a mapped column, the view is only repainted.
    Recordset* result = manager_ ? manager_->rsFind() : nullptr;
    const QString field = model_->FieldName(column);
    if (!result || result->State() != adStateOpen || field.isEmpty()) {
        dgDataFiles->viewport()->update();
        return;
    }
    // Only a current sort of exactly "FIELD ASC" turns into DESC, and any other state gives ASC.
    // Clicking NAZEV gives "NAZEV ASC", a second click gives "NAZEV DESC", a third gives ASC
    // again.
    const bool descending = result->Sort() == field + QStringLiteral(" ASC");
    const QString sort = field + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    try {
        result->setSort(sort);
    } catch (const DbError& error) {
        // The catalogue sorts a long result; it may be busy or gone.
        ReadFailed(error.Info());
        return;
    }
    model_->setSort(sort);
    dgDataFiles->horizontalHeader()->setSortIndicatorShown(true);
    dgDataFiles->horizontalHeader()->setSortIndicator(column,
                                                      descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (model_->rowCount() > 0)
        dgDataFiles->setCurrentIndex(model_->index(0, column));
}

void frmFindDataFile::ReadFailed(const ErrorInfo& error) {
    // Further rows of a long result are read as the list scrolls; when that
    // fails the list ends short, and the user is told so.
    mGlobFc::ReportError(error, QStringLiteral("Chyba při vyhlédávání záznamů datových souborů."));
}

// Called whenever the grid's current row changes, and by dgDataFiles_Open.
void frmFindDataFile::ShowCurrentRow() {
    // The record manager opens the current row of its result: keep it on the
    // row the grid shows as current.
    Recordset* result = manager_ ? manager_->rsFind() : nullptr;
    const QModelIndex current = dgDataFiles->currentIndex();
    if (!result || result->State() != adStateOpen || !current.isValid())
        return;
    try {
        // AbsolutePosition counts from 1: grid row 0 is position 1. When setting it fails, the
        // recordset stays where it was.
        result->setAbsolutePosition(current.row() + 1);
    } catch (const DbError&) {
    }
}

void frmFindDataFile::dgDataFiles_Open() {
    if (!manager_ || !dgDataFiles->currentIndex().isValid())
        return;
    // Puts the recordset on the chosen row before the manager opens it.
    ShowCurrentRow();
    BusyPointer busy;
    manager_->EditDataFile(0);
}

bool frmFindDataFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::Resize) {
        // Only resizes of the content widget relay the layout; key events from the lists and the
        // grid fall through below.
        Form_Resize();
    } else if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        // Ctrl+End goes to the last record found, not to the last one read so
        // far: the rest is read first, then the grid moves as it would.
        if (watched == dgDataFiles && key == Qt::Key_End && keyEvent->modifiers() & Qt::ControlModifier)
            model_->fetchAll();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == dgDataFiles) {
                dgDataFiles_Open();
                return true;
            }
            // Enter in a filter list runs the search once a filter has changed.
            if (cmdRun->isEnabled()) {
                cmdRun->animateClick();
                return true;
            }
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void frmFindDataFile::Form_Resize() {
    const qint32 innerWidth = Twips::FromPixels(widget()->width());
    const qint32 innerHeight = Twips::FromPixels(widget()->height());
    // Above 3500 twips of window width, the filter stretches with the window; below that it keeps
    // its last widths and only the grid is resized.
    if (WidthTwips(this) > 3500) {
        SetWidthTwips(fFilter, innerWidth - 2 * LeftTwips(fFilter));
        for (QWidget* field : {static_cast<QWidget*>(cmbCZKS), static_cast<QWidget*>(cmbUsers),
                               static_cast<QWidget*>(txtKeyWord)})
            SetWidthTwips(field, WidthTwips(fFilter) - LeftTwips(field) - LeftTwips(cmdRun));
        SetWidthTwips(cmdRun, WidthTwips(fFilter) - 2 * LeftTwips(cmdRun));
    }
    const qint32 gridLeft = LeftTwips(dgDataFiles);
    const qint32 gridTop = Twips::FromPixels(dgDataFiles->y());
    // The grid keeps a gap equal to its left offset on the right and at the bottom. For example,
    // an inner width of 6000 twips with the grid at 120 gives a width of 5760.
    dgDataFiles->resize(Twips::ToPixels(std::max<qint32>(innerWidth - 2 * gridLeft, 0)),
                        Twips::ToPixels(std::max<qint32>(innerHeight - gridTop - gridLeft, 0)));
}

// --- Closing -----------------------------------------------------------------------

void frmFindDataFile::closeEvent(QCloseEvent* event) {
    QMdiSubWindow::closeEvent(event);
    // A close refused by the base class leaves the window loaded.
    if (event->isAccepted())
        Unload();
}

void frmFindDataFile::Unload() {
    // Kept in twips so that the next opening in this run reopens at this place through
    // ApplyGeometry.
    savedGeometry = ToTwips(geometry());
    loaded_ = false;
    // The model lets go of rsFind before the manager is told that the search window is closed.
    model_->setSource(nullptr);
    if (manager_)
        manager_->FindClosed();
}
