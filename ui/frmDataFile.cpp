/*
 * Edits one data-file record in a child window whose tab bar selects section pages. The pages are
 * made lazily from the section catalogue and bound to the record when made. PreparePages must run
 * before a tab is shown: it decides which page each record-type-dependent tab key leads to and
 * whether the reference-systems tab exists. The record's WillChange signal enables Update and
 * Cancel and disables Remove. The commands then commit the pages' edits, save, cancel or remove
 * the record. Closing with pending changes asks whether to save, and DoUnload releases the record
 * so the next ShowRecord loads the window again.
 */
#include "ui/frmDataFile.h"

#include "base/ChildWindowHost.h"
#include "base/DialogHost.h"
#include "base/Drawings.h"
#include "base/Twips.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "ui/BoundField.h"
#include "ui/SectionCatalogue.h"
#include "ui/SectionPage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QTabBar>

namespace {

// The design size of the window in twips, used as its first size.
constexpr qint32 DesignWidth = 8775;
constexpr qint32 DesignHeight = 4845;
// The button panel takes this much at the bottom right of the client; the tab strip takes the rest
// of the height.
constexpr qint32 PanelWidth = 7095;
constexpr qint32 PanelHeight = 735;
constexpr qint32 ButtonWidth = 1575;
constexpr qint32 ButtonHeight = 495;
constexpr qint32 ButtonTop = 120;
// The space between the top of the tab frame's client area and the page; the same amount is left
// below the page.
constexpr qint32 PageGap = 50;

// The key of the only tab that is added or removed according to the record's type.
const QString RefSysKey = QStringLiteral("REFSYS");

struct Tab {
    const char* Key;
    const char* Caption;
};

// The design tabs, in their order.
constexpr Tab DesignTabs[] = {
    {"IDENTIFIKACE", "&Identifikace"},
    {"POPIS", "&Popis"},
    {"KVALITA", "&Kvalita"},
    {"REFSYS", "Referenční &systémy"},
    {"ROZSAH", "&Rozsah"},
    {"DATSTRUC", "&Datová struktura"},
    {"KLASIFIKACE", "K&lasifikace"},
    {"ZISKANI", "Získání (užití)"},
    {"OMETA", "Údaje &o metadatech"},
};

// The window's page controls and the catalogue pages they show.
const QHash<QString, QString>& CatalogueNames() {
    // A page name that is not in the map gives an empty catalogue name; if Find does not resolve
    // it, Page returns nullptr and the tab shows nothing.
    static const QHash<QString, QString> names = {
        {QStringLiteral("TabIdentifikace"), QStringLiteral("ucDFTabIdentifikace")},
        {QStringLiteral("TabPopisPL"), QStringLiteral("ucDFTabPopisPL")},
        {QStringLiteral("TabPopisBL"), QStringLiteral("ucDFTabPopisBL")},
        {QStringLiteral("TabKvalitaPL"), QStringLiteral("ucDFTabKvalitaPL")},
        {QStringLiteral("TabKvalitaBL"), QStringLiteral("ucDFTabKvalitaBL")},
        {QStringLiteral("TabRefSys"), QStringLiteral("ucDFTabRefSysPL")},
        {QStringLiteral("TabRozsahPL"), QStringLiteral("ucDFTabRozsahPL")},
        {QStringLiteral("TabRozsahBL"), QStringLiteral("ucDFTabRozsahBL")},
        {QStringLiteral("TabDatStruct"), QStringLiteral("ucDFTabDatStruct")},
        {QStringLiteral("TabKlasifikace"), QStringLiteral("ucDFTabKlasifikace")},
        {QStringLiteral("TabZiskani"), QStringLiteral("ucDFTabZiskani")},
        {QStringLiteral("TabOMeta"), QStringLiteral("ucDFTabOMeta")},
    };
    return names;
}

// Negative sizes are clamped to zero before conversion: a client smaller than the button panel
// gives a negative strip height.
void Place(QWidget* widget, qint32 left, qint32 top, qint32 width, qint32 height) {
    widget->setGeometry(Twips::ToPixels(left), Twips::ToPixels(top), Twips::ToPixels(std::max(0, width)),
                        Twips::ToPixels(std::max(0, height)));
}

} // namespace

const QStringList& frmDataFile::PageNames() {
    static const QStringList names = {
        QStringLiteral("TabIdentifikace"), QStringLiteral("TabPopisPL"),   QStringLiteral("TabPopisBL"),
        QStringLiteral("TabKvalitaPL"),    QStringLiteral("TabKvalitaBL"), QStringLiteral("TabRefSys"),
        QStringLiteral("TabRozsahPL"),     QStringLiteral("TabRozsahBL"),  QStringLiteral("TabDatStruct"),
        QStringLiteral("TabKlasifikace"),  QStringLiteral("TabZiskani"),   QStringLiteral("TabOMeta")};
    return names;
}

void frmDataFile::Install() {
    // Each call of the factory makes a new window.
    RecordEditorWindow::InstallFactory([] { return new frmDataFile(); });
}

frmDataFile::frmDataFile(QWidget* parent) : RecordEditorWindow(parent) {
    setObjectName(QStringLiteral("frmDataFile"));
    // Closing unloads the window; the record makes a new one when it is shown next.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The filter lets resizes of the client widget reach Form_Resize through eventFilter.
    client->installEventFilter(this);

    TabStripDataFile = new QWidget(client);
    TabStripDataFile->setObjectName(QStringLiteral("TabStripDataFile"));
    tabBody = new QFrame(TabStripDataFile);
    tabBody->setFrameShape(QFrame::StyledPanel);
    tabBar = new QTabBar(TabStripDataFile);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    // Tabs keep their natural width. When they do not fit, the bar scrolls instead of squeezing
    // them.
    tabBar->setExpanding(false);
    tabBar->setUsesScrollButtons(true);
    tabBar->setAccessibleName(QStringLiteral("Oddíly záznamu"));
    // The captions go in after all tabs exist: a tab bar lays out all its tabs
    // again for each tab added, but only marks its layout as due when a caption
    // changes.
    for (const Tab& tab : DesignTabs)
        tabBar->setTabData(tabBar->addTab(QString()), QString::fromLatin1(tab.Key));
    // Index i of the bar matches DesignTabs[i] because both loops go over the same nine entries in
    // the same order.
    for (int index = 0; index < tabBar->count(); ++index)
        tabBar->setTabText(index, QString::fromUtf8(DesignTabs[index].Caption));

    fButton = new QWidget(client);
    fButton->setObjectName(QStringLiteral("fButton"));
    const std::pair<QPushButton**, const char*> buttons[] = {
        {&cmdRemove, "Odstranit"}, {&cmdUpdate, "Potvrdit"}, {&cmdCancel, "Stornovat"}, {&cmdOK, "OK"}};
    // Each button starts 1680 twips after the one before, so the lefts are 360, 2040, 3720 and
    // 5400. The last one ends at 6975, inside the 7095-twip panel.
    qint32 left = 360;
    for (const auto& [button, caption] : buttons) {
        *button = new QPushButton(QString::fromUtf8(caption), fButton);
        Place(*button, left, ButtonTop, ButtonWidth, ButtonHeight);
        (*button)->setEnabled(false);
        left += 1680;
    }
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setEnabled(true);
    // The panel sits at the origin until Form_Resize moves it to the bottom-right corner.
    Place(fButton, 0, 0, PanelWidth, PanelHeight);
    connect(cmdRemove, &QPushButton::clicked, this, &frmDataFile::cmdRemove_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmDataFile::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDataFile::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmDataFile::cmdOK_Click);
    connect(tabBar, &QTabBar::currentChanged, this, &frmDataFile::TabStripDataFile_Click);

    setWidget(client);
    client->setMinimumSize(0, 0);
    resize(Twips::ToPixels(DesignWidth), Twips::ToPixels(DesignHeight));
}

frmDataFile::~frmDataFile() = default;

// --- Showing -----------------------------------------------------------------------

void frmDataFile::ShowRecord(CDataFile* record) {
    // While the window already shows a record, a second call only brings it forward and does not
    // rebind or reload the pages.
    if (!isShowing_) {
        setmoDF(record);
        if (moDF_)
            Form_Load();
    }
    ChildWindowHost::Show(this);
}

CDataFile* frmDataFile::moDF() const {
    return moDF_;
}

// The old record is disconnected so that its changes no longer toggle this window's buttons.
void frmDataFile::setmoDF(CDataFile* record) {
    if (moDF_)
        disconnect(moDF_, nullptr, this, nullptr);
    moDF_ = record;
    if (moDF_)
        connect(moDF_, &CDataFile::WillChange, this, &frmDataFile::moDF_WillChange);
}

void frmDataFile::Form_Load() {
    // PreparePages must come first: it sets the record-type pages that PageForKey gives for the
    // description, quality and extent tabs.
    PreparePages();
    if (moDF_->Editable()) {
        captionSuffix_ = QStringLiteral(" - EDITACE (Vlastník: '") + moDF_->Owner() + QStringLiteral("')");
        cmdRemove->setEnabled(true);
    } else {
        captionSuffix_ = QStringLiteral(" - PROHLÍŽENÍ (Vlastník '") + moDF_->Owner() + QStringLiteral("')");
        cmdRemove->setEnabled(false);
    }
    // A new record cannot be removed, even when it is editable.
    if (moDF_->State() == CDataFile::New)
        cmdRemove->setEnabled(false);
    setWindowIcon(Drawings::Icon(
        moDF_->TypeDataFile() == CDataFile::WithoutLocalisation ? "recordbl" : "recordpl", 16));
    ShowCaption();
    // Setting the current index to its present value emits no currentChanged signal, so the
    // handler is called directly when tab 0 is already current.
    if (tabBar->currentIndex() == 0)
        TabStripDataFile_Click(0);
    else
        tabBar->setCurrentIndex(0);
    isShowing_ = true;
}

// The pages are bound in the order given by order. Pages that already exist are bound here; later
// ones are bound by Page through boundPages_.
void frmDataFile::PreparePages() {
    QStringList order = {QStringLiteral("TabIdentifikace"), QStringLiteral("TabDatStruct"),
                         QStringLiteral("TabZiskani"), QStringLiteral("TabOMeta"),
                         QStringLiteral("TabKlasifikace")};
    const bool withoutLocalisation = moDF_->TypeDataFile() == CDataFile::WithoutLocalisation;
    if (withoutLocalisation) {
        order << QStringLiteral("TabPopisBL") << QStringLiteral("TabKvalitaBL")
              << QStringLiteral("TabRozsahBL");
        descriptionPage_ = QStringLiteral("TabPopisBL");
        qualityPage_ = QStringLiteral("TabKvalitaBL");
        extentPage_ = QStringLiteral("TabRozsahBL");
    } else {
        order << QStringLiteral("TabPopisPL") << QStringLiteral("TabKvalitaPL") << QStringLiteral("TabRefSys")
              << QStringLiteral("TabRozsahPL");
        descriptionPage_ = QStringLiteral("TabPopisPL");
        qualityPage_ = QStringLiteral("TabKvalitaPL");
        extentPage_ = QStringLiteral("TabRozsahPL");
    }
    // The pages made so far are bound now, the others as they are made.
    boundPages_ = order;
    for (const QString& name : std::as_const(order))
        if (SectionPage* page = pages_.value(name))
            page->DataInit(moDF_);

    // Only index 3 is checked. A record without localisation removes the tab found there. A record
    // with localisation adds the tab after the last tab when index 3 holds something else.
    const bool fourthIsRefSys = tabBar->count() >= 4 && tabBar->tabData(3).toString() == RefSysKey;
    if (withoutLocalisation) {
        if (fourthIsRefSys)
            tabBar->removeTab(3);
    } else if (!fourthIsRefSys) {
        const int index = tabBar->addTab(QString());
        tabBar->setTabData(index, RefSysKey);
        tabBar->setTabText(index, QStringLiteral("Referenční &systémy"));
    }
}

SectionPage* frmDataFile::Page(const QString& name) {
    if (SectionPage* page = pages_.value(name))
        return page;
    // The page is made from its catalogue definition on first use. A name with no definition
    // yields nullptr, and nothing is cached for it.
    const SectionCatalogue::Page* definition = SectionCatalogue::Find(CatalogueNames().value(name));
    if (!definition)
        return nullptr;
    // The page stays hidden until TabStripDataFile_Click shows and places it.
    auto* page = new SectionPage(*definition, TabStripDataFile);
    page->setObjectName(name);
    page->hide();
    pages_.insert(name, page);
    // Only pages in the current type's order are bound. For a record without localisation, for
    // example, TabRefSys is never in boundPages_ and stays unbound.
    if (moDF_ && boundPages_.contains(name))
        page->DataInit(moDF_);
    return page;
}

QStringList frmDataFile::TabKeys() const {
    QStringList keys;
    for (int i = 0; i < tabBar->count(); ++i)
        keys.append(tabBar->tabData(i).toString());
    return keys;
}

void frmDataFile::SelectTab(const QString& key) {
    // indexOf gives -1 for an unknown key, and the current tab is then left as it is.
    const int index = static_cast<int>(TabKeys().indexOf(key));
    if (index >= 0)
        tabBar->setCurrentIndex(index);
}

// The description, quality and extent keys give empty names until PreparePages has set them. An
// unknown key also gives an empty name, and the tab click then ignores it.
QString frmDataFile::PageForKey(const QString& key) const {
    if (key == QStringLiteral("IDENTIFIKACE"))
        return QStringLiteral("TabIdentifikace");
    if (key == QStringLiteral("POPIS"))
        return descriptionPage_;
    if (key == QStringLiteral("KVALITA"))
        return qualityPage_;
    if (key == RefSysKey)
        return QStringLiteral("TabRefSys");
    if (key == QStringLiteral("ROZSAH"))
        return extentPage_;
    if (key == QStringLiteral("DATSTRUC"))
        return QStringLiteral("TabDatStruct");
    if (key == QStringLiteral("KLASIFIKACE"))
        return QStringLiteral("TabKlasifikace");
    if (key == QStringLiteral("ZISKANI"))
        return QStringLiteral("TabZiskani");
    if (key == QStringLiteral("OMETA"))
        return QStringLiteral("TabOMeta");
    return {};
}

void frmDataFile::TabStripDataFile_Click(int index) {
    // The bar reports index -1 when it has no current tab.
    if (index < 0)
        return;
    const QString name = PageForKey(tabBar->tabData(index).toString());
    if (name.isEmpty())
        return;
    SectionPage* page = Page(name);
    if (!page)
        return;
    if (currentPage_ && currentPage_ != page)
        currentPage_->hide();
    currentPage_ = page;
    // The page gets its geometry before it is shown, so it does not appear at its old size.
    Form_Resize();
    currentPage_->show();
    currentPage_->raise();
}

QString frmDataFile::CaptionFor(const CDataFile& record, const QString& suffix) {
    // The caption is the type prefix, the NAZEV value of the current row in quotes, the record's
    // ID in brackets and the mode suffix. For ID 42 named X, for example, this gives prefix, "X"
    // [42] and then the suffix.
    QString caption = record.TypeDataFile() == CDataFile::WithoutLocalisation
                          ? QStringLiteral("DS bez prostorové lokalizace: \"")
                          : QStringLiteral("DS s prostorovou lokalizací: \"");
    try {
        const Recordset* rows = record.rsDataFile();
        // A value is read only from an open recordset positioned on a row; otherwise the quotes
        // stay empty.
        if (rows && rows->State() == adStateOpen && !rows->IsEOF() && !rows->IsBOF())
            caption += rows->Value(QStringLiteral("NAZEV")).toString();
    } catch (const DbError&) {
        // A row that cannot be read has no name to show.
    }
    return caption + QStringLiteral("\" [") + QString::number(record.IDRecord()) + QStringLiteral("]") +
           suffix;
}

void frmDataFile::ShowCaption() {
    const QString caption = CaptionFor(*moDF_, captionSuffix_);
    setWindowTitle(caption);
    // The client's accessible name follows the title, so assistive tools announce the record being
    // edited.
    widget()->setAccessibleName(caption);
}

// --- Layout ------------------------------------------------------------------------

bool frmDataFile::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the client widget relayout the window; every event still goes on to the base
    // filter.
    if (watched == widget() && event->type() == QEvent::Resize)
        Form_Resize();
    return RecordEditorWindow::eventFilter(watched, event);
}

void frmDataFile::Form_Resize() {
    if (!moDF_ || !widget())
        return;
    // For example, a client of 9000 by 5000 twips puts the panel at 1905, 4265 and gives the strip
    // a height of 4265.
    const qint32 W = Twips::FromPixels(widget()->width());
    const qint32 H = Twips::FromPixels(widget()->height());
    fButton->move(Twips::ToPixels(W - PanelWidth), Twips::ToPixels(H - PanelHeight));
    const qint32 stripHeight = std::max(0, H - PanelHeight);
    Place(TabStripDataFile, 0, 0, W, stripHeight);
    const qint32 barHeight = std::min(stripHeight, Twips::FromPixels(tabBar->sizeHint().height()));
    Place(tabBar, 0, 0, W, barHeight);
    // The frame starts one pixel higher, so its top edge overlaps the bar's bottom edge.
    Place(tabBody, 0, barHeight - Twips::PerPixel, W, stripHeight - barHeight + Twips::PerPixel);
    if (!currentPage_)
        return;
    // The strip's client area lies inside the frame under the tabs.
    const qint32 frame = Twips::FromPixels(tabBody->frameWidth());
    const qint32 clientLeft = frame;
    const qint32 clientTop = barHeight + frame;
    const qint32 clientWidth = std::max(0, W - 2 * frame);
    const qint32 pageTop = clientTop + PageGap;
    // With a bar of 300, a frame of 15 and a strip of 4265, the page starts at 365 and is 4265 -
    // 50 - 365 = 3850 high.
    Place(currentPage_, clientLeft, pageTop, clientWidth, std::max(0, stripHeight - PageGap - pageTop));
}

// --- Record changes and commands ---------------------------------------------------

void frmDataFile::moDF_WillChange() {
    // A pending change can be saved or cancelled, but the record cannot be removed until the
    // change is resolved.
    cmdUpdate->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdRemove->setEnabled(false);
}

bool frmDataFile::CommitEdits() {
    // The first page that refuses a value stops the commit, and the tab showing that page becomes
    // current so the user sees the field.
    for (SectionPage* page : std::as_const(pages_))
        if (!page->CommitEdits()) {
            // Show the page that holds the field to correct.
            for (int i = 0; i < tabBar->count(); ++i)
                if (PageForKey(tabBar->tabData(i).toString()) == page->objectName())
                    tabBar->setCurrentIndex(i);
            return false;
        }
    return true;
}

bool frmDataFile::HasRefusedValues() const {
    // Every page made so far is checked, shown or not. A refused value counts as a change even
    // when the record has not signalled one.
    for (SectionPage* page : pages_)
        for (const SectionPage::Control& control : page->Controls())
            if (auto* field = dynamic_cast<BoundField*>(control.Widget); field && field->HasRefusedValue())
                return true;
    return false;
}

bool frmDataFile::Save() {
    // Nothing is saved unless every page's typed values reached the record.
    if (!moDF_ || !CommitEdits())
        return false;
    return moDF_->Update();
}

void frmDataFile::cmdUpdate_Click() {
    if (!Save())
        return;
    cmdUpdate->setEnabled(false);
    cmdCancel->setEnabled(false);
    ShowCaption();
    // After a save, only the metadata page's elements are attached to the record again.
    if (SectionPage* page = pages_.value(QStringLiteral("TabOMeta")))
        page->ReBind();
    // What the catalogue now holds (a number as stored, for instance) shows in the fields.
    for (SectionPage* page : std::as_const(pages_))
        page->RefreshFields();
    cmdRemove->setEnabled(true);
}

void frmDataFile::cmdCancel_Click() {
    CancelChanges(false);
}

void frmDataFile::CancelChanges(bool closing) {
    if (!moDF_)
        return;
    // A new record is not cancelled in place. Unload closes the window without asking, and
    // DoUnload discards the record. When closing is true, the close already under way does the
    // same.
    if (moDF_->State() == CDataFile::New) {
        // A new record never saved goes with its window (the unload cancels it).
        if (!closing)
            Unload();
        return;
    }
    moDF_->CancelUpdate();
    cmdUpdate->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdRemove->setEnabled(true);
    const QStringList order = {QStringLiteral("TabIdentifikace"),
                               descriptionPage_,
                               qualityPage_,
                               extentPage_,
                               QStringLiteral("TabDatStruct"),
                               QStringLiteral("TabZiskani"),
                               QStringLiteral("TabOMeta"),
                               QStringLiteral("TabKlasifikace")};
    // Pages not made yet are skipped; Page binds them when they are first shown.
    for (const QString& name : order)
        if (SectionPage* page = pages_.value(name))
            page->ReBind();
    // Fields that held a value their column refused show the stored one again too.
    for (SectionPage* page : std::as_const(pages_))
        page->RefreshFields();
}

void frmDataFile::cmdOK_Click() {
    // With pending changes, OK saves first. The window closes only if the record is now Loaded and
    // Update went off, that is, the save succeeded. Otherwise the window stays open.
    if (cmdUpdate->isEnabled() || HasRefusedValues()) {
        cmdUpdate_Click();
        if (moDF_ && moDF_->State() == CDataFile::Loaded && !cmdUpdate->isEnabled())
            close();
        return;
    }
    close();
}

void frmDataFile::cmdRemove_Click() {
    // A value still on its way to the record gets there first.
    QCoreApplication::processEvents();
    // Events processed just above may have run WillChange, which disables Remove; the click is
    // then dropped.
    if (!cmdRemove->isEnabled() || !moDF_)
        return;
    // The busy pointer lasts for the rest of the method, while the record removes itself.
    BusyPointer busy;
    cmdUpdate->setEnabled(false);
    cmdCancel->setEnabled(false);
    qint32 ID = 0;
    // On success the record closes this window.
    moDF_->Remove(ID);
}

// --- Closing -----------------------------------------------------------------------

void frmDataFile::Unload() {
    // unloading_ makes closeEvent skip the question about saving.
    unloading_ = true;
    close();
}

void frmDataFile::closeEvent(QCloseEvent* event) {
    // A refused value counts as a change, so the user is asked even when Update is disabled.
    const bool changed = moDF_ && (cmdUpdate->isEnabled() || HasRefusedValues());
    if (!unloading_ && changed) {
        const DialogHost::Answer answer =
            DialogHost::Current().Message(QStringLiteral("Záznam byl změněn, - chcete jej uložit?"),
                                          QStringLiteral("Pokus o uzavření záznamu..."),
                                          DialogHost::Icon::Question, DialogHost::Buttons::YesNoCancel);
        if (answer == DialogHost::Answer::Yes) {
            if (!Save()) {
                // A failed save keeps the window open with its edits.
                event->ignore();
                return;
            }
            cmdUpdate->setEnabled(false);
            cmdCancel->setEnabled(false);
        } else if (answer == DialogHost::Answer::No) {
            // closing=true keeps CancelChanges from starting a second close.
            CancelChanges(true);
        } else {
            // Cancel, or a closed question box, keeps the window open.
            event->ignore();
            return;
        }
    }
    // The record is released before the base class closes the window, which is then deleted
    // because of WA_DeleteOnClose.
    DoUnload();
    RecordEditorWindow::closeEvent(event);
}

void frmDataFile::DoUnload() {
    // A new record that was never saved is discarded with its window.
    if (moDF_ && moDF_->State() == CDataFile::New)
        moDF_->CancelUpdate();
    // Disconnecting the record and clearing isShowing_ makes the next ShowRecord load the pages
    // again.
    setmoDF(nullptr);
    isShowing_ = false;
}
