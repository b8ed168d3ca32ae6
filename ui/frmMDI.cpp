/*
 * The main window of the program: it builds its menus, toolbar and status bar, then follows the
 * application, the settings and the record manager through their signals. Each menu or toolbar
 * command is handed to one of those three objects, and the window only mirrors the state they
 * report back: who is logged in, whether the find window is shown, and how large the toolbar icons
 * are. At most one main window exists at a time; it is kept in a guarded pointer that empties
 * itself when the window is deleted on close. Closing succeeds only if logging out succeeds.
 */
#include "ui/frmMDI.h"

#include "ui/frmDataFile.h"

#include "base/ApplicationServices.h"
#include "base/DialogHost.h"
#include "base/Drawings.h"
#include "base/Logo.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"
#include "ui/frmAbout.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// Guarded pointer: it becomes null once the window is deleted (WA_DeleteOnClose), so the next
// ShowMDI builds a fresh window.
QPointer<frmMDI> openMainWindow;

// Dynamic property names. Every toolbar button carries its image number and its key under these
// names, and Button and ChangeFace read them back.
const char* const ImageProperty = "imageIndex";
const char* const KeyProperty = "buttonKey";

// The drawings of the toolbar, in image order.
const char* const ImageNames[] = {"login", "loggedin", "setting", "find", "newbl", "newpl"};

QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = {}) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    // The child windows live inside the main window, so its shortcuts reach
    // them; a modal dialog in front keeps them to itself.
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    return item;
}

QMenu* AddMenu(QWidget* parent, const QString& name, const QString& caption) {
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(name);
    return menu;
}

} // namespace

// BuildMenus must run before BuildToolBar, because the toolbar forwards its buttons to menu
// actions that must already exist. Form_Load runs last because it needs both.
frmMDI::frmMDI(std::shared_ptr<ApplicationServices> application) : moApplication(std::move(application)) {
    setObjectName(QStringLiteral("frmMDI"));
    // Accepting the close deletes the window, so the destructor is where the application is
    // released.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(Logo::Icon());
    resize(1024, 720);
    // Taken once, in this order, and never replaced.
    moSetting = moApplication->Setting();
    sysDatabase_ = moApplication->SysDatabase();
    moDataFiles = moApplication->DataFiles();

    for (const char* name : ImageNames) {
        imgLstSmall.append(Drawings::Icon(name, 16));
        imgLstLarge.append(Drawings::Icon(name, 32));
    }

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setAccessibleName(QStringLiteral("Okna záznamů"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);

    BuildMenus();
    BuildToolBar();
    BuildStatusBar();

    connect(moApplication.get(), &ApplicationServices::LogChange, this, &frmMDI::moApplication_LogChange);
    if (moSetting)
        connect(moSetting, &CSetting::ChangeFace, this, &frmMDI::moSetting_ChangeFace);
    if (moDataFiles)
        connect(moDataFiles, &CDataFiles::CloseWindows, this, &frmMDI::moDataFiles_CloseWindows);
    // Registers this window as the current child window host; the destructor undoes this only if
    // no other host has replaced it.
    ChildWindowHost::Install(this);
    Form_Load();
}

frmMDI::~frmMDI() {
    if (ChildWindowHost::Current() == this)
        ChildWindowHost::Install(nullptr);
    // Releasing the application saves the settings, which raises their events,
    // and closes the child windows it owns: let that happen while this window
    // is still whole.
    moApplication.reset();
}

frmMDI* frmMDI::ShowMDI(std::shared_ptr<ApplicationServices> application) {
    // Records open their editor windows through the factory the editor installs.
    frmDataFile::Install();
    // If a main window is already open, it is shown and returned, and the application passed in is
    // dropped unused.
    if (!openMainWindow)
        openMainWindow = new frmMDI(std::move(application));
    openMainWindow->show();
    return openMainWindow;
}

frmMDI* frmMDI::Instance() {
    return openMainWindow;
}

// --- Building ----------------------------------------------------------------------

void frmMDI::BuildMenus() {
    // The objectName of each menu and item is the name used for it elsewhere in this class.
    mnuDB = AddMenu(this, QStringLiteral("mnuDB"), QStringLiteral("&Databáze"));
    mnuDBLogIn = AddMenuItem(mnuDB, QStringLiteral("mnuDBLogIn"), QStringLiteral("&Přihlásit uživatele..."),
                             QKeySequence(Qt::CTRL | Qt::Key_I));
    mnuDBLogOut = AddMenuItem(mnuDB, QStringLiteral("mnuDBLogOut"), QStringLiteral("&Odhlásit uživatele"),
                              QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuDBLogOut->setEnabled(false);
    mnuSetting = AddMenuItem(mnuDB, QStringLiteral("mnuSetting"), QStringLiteral("&Nastavení..."),
                             QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuDB->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
    // Konec goes through close(), so the log-out check in closeEvent also guards quitting from the
    // menu.
    mnuDBEnd = AddMenuItem(mnuDB, QStringLiteral("mnuDBEnd"), QStringLiteral("&Konec"),
                           QKeySequence(Qt::CTRL | Qt::Key_X));

    mnuDataObject = AddMenu(this, QStringLiteral("mnuDataObject"), QStringLiteral("Datové &objekty"));
    mnuDataObjectDSFind =
        AddMenuItem(mnuDataObject, QStringLiteral("mnuDataObjectDSFind"),
                    QStringLiteral("&Vyhledat datový soubor..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    // Its check mark is not left to the click: SetFindShown rewrites it from what the record
    // manager reports.
    mnuDataObjectDSFind->setCheckable(true);
    mnuDataObjectDSNew = AddMenu(mnuDataObject, QStringLiteral("mnuDataObjectDSNew"),
                                 QStringLiteral("Nový &Datový soubor..."));
    mnuDataObject->addMenu(mnuDataObjectDSNew);
    mnuDataObjectDSNewPL = AddMenuItem(mnuDataObjectDSNew, QStringLiteral("mnuDataObjectDSNewPL"),
                                       QStringLiteral("Přidat datový soubor s &prostorovou lokalizací..."));
    mnuDataObjectDSNewBL = AddMenuItem(mnuDataObjectDSNew, QStringLiteral("mnuDataObjectDSNewBL"),
                                       QStringLiteral("Přidat datový soubor &bez prostorové lokalizace..."));
    // The separator is created hidden and nothing in this file shows it.
    mnuSep2 = mnuDataObject->addSeparator();
    mnuSep2->setObjectName(QStringLiteral("mnuSep2"));
    mnuSep2->setVisible(false);

    mnuWin = AddMenu(this, QStringLiteral("mnuWin"), QStringLiteral("&Okno"));
    mnuWinDHor = AddMenuItem(mnuWin, QStringLiteral("mnuWinDHor"), QStringLiteral("Dlaždice &horizontálně"));
    mnuWinDVer = AddMenuItem(mnuWin, QStringLiteral("mnuWinDVer"), QStringLiteral("Dlaždice &vertikálně"));
    mnuWinDKas = AddMenuItem(mnuWin, QStringLiteral("mnuWinDKas"), QStringLiteral("Uspořádat &kaskádovitě"));
    mnuWinClose = AddMenuItem(mnuWin, QStringLiteral("mnuWinClose"), QStringLiteral("&Zavřít"));

    mnuHelp = AddMenu(this, QStringLiteral("mnuHelp"), QStringLiteral("&Nápověda"));
    // Left without text here; Form_Load adds the application name once it is known.
    mnuHelpAbout = AddMenuItem(mnuHelp, QStringLiteral("mnuHelpAbout"), QString());

    for (QMenu* menu : {mnuDB, mnuDataObject, mnuWin, mnuHelp})
        menuBar()->addMenu(menu);

    // Not on the menu bar: it is the context menu of the toolbar, popped up at the point that was
    // right-clicked.
    mnuPopupToolBar = AddMenu(this, QStringLiteral("mnuPopupToolBar"), QString());
    mnuPopupToolBarLarge =
        AddMenuItem(mnuPopupToolBar, QStringLiteral("mnuPopupToolBarLarge"), QStringLiteral("&Velké Ikony"));
    mnuPopupToolBarSmall =
        AddMenuItem(mnuPopupToolBar, QStringLiteral("mnuPopupToolBarSmall"), QStringLiteral("&Malé Ikony"));

    connect(mnuDBLogIn, &QAction::triggered, this, &frmMDI::mnuDBLogIn_Click);
    connect(mnuDBLogOut, &QAction::triggered, this, &frmMDI::mnuDBLogOut_Click);
    connect(mnuSetting, &QAction::triggered, this, &frmMDI::mnuSetting_Click);
    connect(mnuDBEnd, &QAction::triggered, this, &QWidget::close);
    connect(mnuDataObjectDSFind, &QAction::triggered, this, &frmMDI::mnuDataObjectDSFind_Click);
    connect(mnuDataObjectDSNewPL, &QAction::triggered, this,
            [this] { moDataFiles->NewDataFile(CDataFile::WithLocalisation); });
    connect(mnuDataObjectDSNewBL, &QAction::triggered, this,
            [this] { moDataFiles->NewDataFile(CDataFile::WithoutLocalisation); });
    // The naming is crossed: "horizontal tiles" are stacked along the vertical axis, one above
    // another, each spanning the full width.
    connect(mnuWinDHor, &QAction::triggered, this, [this] { TileWindows(Qt::Vertical); });
    connect(mnuWinDVer, &QAction::triggered, this, [this] { TileWindows(Qt::Horizontal); });
    connect(mnuWinDKas, &QAction::triggered, this, [this] { mdiArea->cascadeSubWindows(); });
    connect(mnuWinClose, &QAction::triggered, this, [this] { mdiArea->closeActiveSubWindow(); });
    // The window list is rebuilt each time the menu opens, so it never goes stale.
    connect(mnuWin, &QMenu::aboutToShow, this, &frmMDI::mnuWin_Open);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMDI::mnuHelpAbout_Click);
    connect(mnuPopupToolBar, &QMenu::aboutToShow, this, &frmMDI::mnuPopupToolBar_Open);
    connect(mnuPopupToolBarLarge, &QAction::triggered, this, [this] { SetLargeIcons(true); });
    connect(mnuPopupToolBarSmall, &QAction::triggered, this, [this] { SetLargeIcons(false); });
}

void frmMDI::BuildToolBar() {
    tbMain = new QToolBar(QStringLiteral("Nástroje"), this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setAccessibleName(QStringLiteral("Nástroje"));
    tbMain->setMovable(false);
    tbMain->setContextMenuPolicy(Qt::CustomContextMenu);
    addToolBar(Qt::TopToolBarArea, tbMain);

    // LOGCHANGE is checkable, and triggered passes its new check state to tbMain_LogChange as
    // pressed.
    QAction* logChange =
        AddButton(QStringLiteral("LOGCHANGE"), QStringLiteral("Přihlásit se..."), ImageLogIn, true);
    QAction* setting =
        AddButton(QStringLiteral("SETTING"), QStringLiteral("Nastavení..."), ImageSetting, false);
    tbMain->addSeparator();
    QAction* find =
        AddButton(QStringLiteral("DSFIND"),
                  QStringLiteral("Zobrazí/Skryje dialog k vyhledání datových souborů..."), ImageFind, true);
    QAction* newBL =
        AddButton(QStringLiteral("DSBL"), QStringLiteral("Přidá datový soubor bez prostorové lokalizace..."),
                  ImageNewBL, false);
    QAction* newPL =
        AddButton(QStringLiteral("DSPL"), QStringLiteral("Přidá datový soubor s prostorovou lokalizací..."),
                  ImageNewPL, false);

    connect(logChange, &QAction::triggered, this, &frmMDI::tbMain_LogChange);
    // These buttons just trigger the matching menu action, so each command has one handler,
    // whether it comes from a button or a menu.
    connect(setting, &QAction::triggered, mnuSetting, &QAction::trigger);
    connect(find, &QAction::triggered, mnuDataObjectDSFind, &QAction::trigger);
    connect(newBL, &QAction::triggered, mnuDataObjectDSNewBL, &QAction::trigger);
    connect(newPL, &QAction::triggered, mnuDataObjectDSNewPL, &QAction::trigger);
    connect(tbMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { mnuPopupToolBar->popup(tbMain->mapToGlobal(position)); });
}

QAction* frmMDI::AddButton(const QString& key, const QString& toolTip, qint32 image, bool toggle) {
    // The tooltip also serves as the action text; the key is stored both as objectName and as the
    // property Button searches for.
    QAction* button = tbMain->addAction(toolTip);
    button->setObjectName(key);
    button->setProperty(KeyProperty, key);
    button->setToolTip(toolTip);
    button->setCheckable(toggle);
    SetButtonImage(button, image);
    buttons_.append(button);
    return button;
}

void frmMDI::BuildStatusBar() {
    statusBar()->setObjectName(QStringLiteral("stbar"));
    stbarDate = new QLabel(this);
    stbarDate->setObjectName(QStringLiteral("stbarDate"));
    stbarDate->setToolTip(QStringLiteral("Aktuální datum"));
    stbarDate->setAccessibleName(QStringLiteral("Aktuální datum"));
    stbarTime = new QLabel(this);
    stbarTime->setObjectName(QStringLiteral("stbarTime"));
    stbarTime->setToolTip(QStringLiteral("Aktuální čas"));
    stbarTime->setAccessibleName(QStringLiteral("Aktuální čas"));
    statusBar()->addPermanentWidget(stbarDate);
    statusBar()->addPermanentWidget(stbarTime);
    // Ticks once a second; the direct UpdateClock call fills the labels so they are not empty
    // until the first tick.
    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, &frmMDI::UpdateClock);
    clock_->start(1000);
    UpdateClock();
}

void frmMDI::UpdateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    // Czech formats: day and month without leading zeros; the hour without a leading zero and the
    // minutes always with two digits.
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    stbarDate->setText(czech.toString(now.date(), QStringLiteral("d. M. yyyy")));
    stbarTime->setText(czech.toString(now.time(), QStringLiteral("H:mm")));
}

void frmMDI::Form_Load() {
    mnuHelpAbout->setText(QStringLiteral("&O aplikaci ") + moApplication->ApplicationName());
    // The toolbar starts unchecked, and moApplication_LogChange then sets the button, its text and
    // the enabled commands from the real log-in state.
    Button(QStringLiteral("LOGCHANGE"))->setChecked(false);
    moApplication_LogChange(IsLoggedIn());
    // Applies the stored icon size and redraws every button from the matching image list.
    moSetting_ChangeFace();
}

// --- Toolbar -----------------------------------------------------------------------

QAction* frmMDI::Button(const QString& key) const {
    // A linear search by key property that returns nullptr for an unknown key; the callers in this
    // file dereference the result at once, so they only pass keys created in BuildToolBar.
    for (QAction* button : buttons_)
        if (button->property(KeyProperty).toString() == key)
            return button;
    return nullptr;
}

qint32 frmMDI::ButtonImage(const QString& key) const {
    const QAction* button = Button(key);
    // An unknown key, or a button without the property, gives 0.
    return button ? button->property(ImageProperty).toInt() : 0;
}

int frmMDI::ImageListSize() const {
    // The toolbar's current icon width decides which image list is in use, so this value changes
    // as soon as ChangeFace calls setIconSize.
    return tbMain->iconSize().width();
}

void frmMDI::SetButtonImage(QAction* button, qint32 image) {
    const QList<QIcon>& images = ImageListSize() >= 32 ? imgLstLarge : imgLstSmall;
    // The number is stored even when no image matches, so a later ChangeFace can redraw the button
    // from either list.
    button->setProperty(ImageProperty, image);
    // Numbers run from 1 to the list size; 0 or anything out of range clears the icon.
    button->setIcon(image >= 1 && image <= images.size() ? images[image - 1] : QIcon());
}

void frmMDI::moSetting_ChangeFace() {
    // Each button keeps the image it shows now, whichever list it comes from.
    QList<qint32> images;
    for (QAction* button : std::as_const(buttons_))
        images.append(button->property(ImageProperty).toInt());
    // A nonzero setting means large icons; with no settings object the toolbar stays at 16 pixels.
    const int size = moSetting && moSetting->SizeToolIcon() != 0 ? 32 : 16;
    tbMain->setIconSize(QSize(size, size));
    // Must come after setIconSize, because SetButtonImage picks its image list from the new size.
    for (qsizetype i = 0; i < buttons_.size(); ++i)
        SetButtonImage(buttons_[i], images[i]);
}

void frmMDI::SetLargeIcons(bool large) {
    // Does nothing if the setting already has the requested size. The toolbar itself is resized
    // only through ChangeFace, never here.
    if (!moSetting || (moSetting->SizeToolIcon() != 0) == large)
        return;
    // Large is stored as -1 and small as 0; ChangeFace treats any nonzero value as large.
    moSetting->setSizeToolIcon(large ? -1 : 0);
    moSetting->Save();
}

void frmMDI::mnuPopupToolBar_Open() {
    // Only the choice that would change the size is enabled.
    const bool large = ImageListSize() >= 32;
    mnuPopupToolBarLarge->setEnabled(!large);
    mnuPopupToolBarSmall->setEnabled(large);
}

void frmMDI::tbMain_LogChange(bool pressed) {
    if (pressed)
        mnuDBLogIn_Click();
    else
        mnuDBLogOut_Click();
    // A cancelled log-in or a refused log-off leaves the button showing the truth.
    ShowLogInState();
}

// --- Log-in state ------------------------------------------------------------------

bool frmMDI::IsLoggedIn() const {
    // With no system database, the user counts as logged out; otherwise any nonzero state counts
    // as logged in.
    return sysDatabase_ && sysDatabase_->State() != 0;
}

void frmMDI::ShowLogInState() {
    const bool logged = IsLoggedIn();
    QAction* logChange = Button(QStringLiteral("LOGCHANGE"));
    logChange->setChecked(logged);
    SetButtonImage(logChange, logged ? ImageLoggedIn : ImageLogIn);
}

void frmMDI::moApplication_LogChange(bool LogInNow) {
    // Empty when there is no system database, so the captions then end without a name.
    const QString userName = sysDatabase_ ? sysDatabase_->ActiveUserName() : QString();
    QAction* logChange = Button(QStringLiteral("LOGCHANGE"));
    if (LogInNow) {
        mnuDBLogOut->setText(QStringLiteral("&Odhlásit uživatele ") + userName);
        setWindowTitle(moApplication->ApplicationName() + QStringLiteral(" - [Přihlášen uživatel '") +
                       userName + QStringLiteral("']"));
        logChange->setToolTip(QStringLiteral("Odhlásit uživatele '") + userName + QStringLiteral("'"));
    } else {
        mnuDBLogOut->setText(QStringLiteral("&Odhlásit uživatele "));
        setWindowTitle(moApplication->ApplicationName() + QStringLiteral(" - [Bez přihlášení]"));
        logChange->setToolTip(QStringLiteral("Přihlástit uživatele..."));
    }
    logChange->setChecked(LogInNow);
    SetButtonImage(logChange, LogInNow ? ImageLoggedIn : ImageLogIn);

    mnuDBLogOut->setEnabled(LogInNow);
    mnuDBLogIn->setEnabled(!LogInNow);
    // The three record buttons and their menu items need a logged-in user; the window menu is
    // hidden as well while no one is logged in.
    for (const QString& key : {QStringLiteral("DSFIND"), QStringLiteral("DSBL"), QStringLiteral("DSPL")})
        Button(key)->setEnabled(LogInNow);
    for (QAction* item :
         {mnuDataObjectDSFind, mnuDataObjectDSNew->menuAction(), mnuDataObjectDSNewBL, mnuDataObjectDSNewPL})
        item->setEnabled(LogInNow);
    mnuWin->menuAction()->setVisible(LogInNow);
    // The record manager unloads the find window at log-off.
    if (!LogInNow)
        SetFindShown(false);
}

// --- Commands ----------------------------------------------------------------------

void frmMDI::mnuDBLogIn_Click() {
    moApplication->LogIn();
}

void frmMDI::mnuDBLogOut_Click() {
    // busy exists only for the duration of the LogOut call.
    BusyPointer busy;
    moApplication->LogOut();
}

void frmMDI::mnuSetting_Click() {
    if (moSetting)
        moSetting->Edit();
}

void frmMDI::mnuDataObjectDSFind_Click() {
    if (!moDataFiles)
        return;
    // The decision comes from the record manager, not from the check state the click just toggled;
    // SetFindShown then makes the button and menu item agree with it.
    if (moDataFiles->VisibleFindDialog()) {
        moDataFiles->HideFind();
        SetFindShown(false);
    } else {
        moDataFiles->ShowFind();
        SetFindShown(true);
    }
}

void frmMDI::SetFindShown(bool shown) {
    Button(QStringLiteral("DSFIND"))->setChecked(shown);
    mnuDataObjectDSFind->setChecked(shown);
}

// The record manager has closed its windows, so the find controls are unchecked.
void frmMDI::moDataFiles_CloseWindows() {
    SetFindShown(false);
}

void frmMDI::mnuHelpAbout_Click() {
    // The dialog is a local object and is destroyed when this method returns.
    frmAbout about(this);
    about.Show(moApplication.get());
}

// --- Child windows -------------------------------------------------------------------

void frmMDI::ShowChildWindow(QMdiSubWindow* window) {
    // A window that is not yet in this area is added first; a minimised one is restored before it
    // is activated.
    if (window->mdiArea() != mdiArea)
        mdiArea->addSubWindow(window);
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    mdiArea->setActiveSubWindow(window);
}

void frmMDI::TileWindows(Qt::Orientation direction) {
    // Horizontal tiles lie one above another across the whole width, vertical
    // ones side by side over the whole height; minimised windows stay where they are.
    QList<QMdiSubWindow*> windows;
    // Only windows that are visible and not minimised are tiled, so hidden and minimised ones keep
    // their place.
    for (QMdiSubWindow* window : mdiArea->subWindowList())
        if (window->isVisible() && !window->isMinimized())
            windows.append(window);
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        // A maximised window is returned to normal before it is given its tile.
        if (window->isMaximized())
            window->showNormal();
        if (direction == Qt::Vertical) {
            // The edges come from integer division, so the tiles fill the area exactly. With a
            // height of 100 and 3 windows, the tops are 0, 33 and 66 and the heights are 33, 33
            // and 34.
            const int top = area.height() * i / count;
            window->setGeometry(0, top, area.width(), area.height() * (i + 1) / count - top);
        } else {
            const int left = area.width() * i / count;
            window->setGeometry(left, 0, area.width() * (i + 1) / count - left, area.height());
        }
    }
}

void frmMDI::mnuWin_Open() {
    const bool active = mdiArea->activeSubWindow() != nullptr;
    for (QAction* item : {mnuWinDHor, mnuWinDVer, mnuWinDKas, mnuWinClose})
        item->setEnabled(active);
    // The list of open child windows follows the four commands.
    const QList<QAction*> items = mnuWin->actions();
    for (qsizetype i = 4; i < items.size(); ++i)
        delete items[i];
    int number = 0;
    for (QMdiSubWindow* window : mdiArea->subWindowList()) {
        if (!window->isVisible())
            continue;
        // The separator is added once, just before the first visible window entry.
        if (number == 0)
            mnuWin->addSeparator();
        ++number;
        // The number becomes the mnemonic of the entry, counted over visible windows only.
        QAction* item = mnuWin->addAction(QStringLiteral("&%1 %2").arg(number).arg(window->windowTitle()));
        item->setCheckable(true);
        item->setChecked(window == mdiArea->activeSubWindow());
        // The window is held by a guarded pointer, so choosing an entry for a window that has
        // since closed does nothing.
        connect(item, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
            if (target)
                mdiArea->setActiveSubWindow(target);
        });
    }
}

// --- Closing -------------------------------------------------------------------------

void frmMDI::closeEvent(QCloseEvent* event) {
    bool loggedOut = false;
    {
        BusyPointer busy;
        loggedOut = moApplication->LogOut();
    }
    // A refused log-out keeps the window open; otherwise the base class accepts the close and the
    // window is deleted.
    if (!loggedOut) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
