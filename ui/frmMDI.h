#pragma once

#include "base/ChildWindowHost.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <memory>

class ApplicationServices;
class CDataFiles;
class CSetting;
class CSysDatabase;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

// The main window: a frame of child windows (record editors and the find
// window) with the menu bar, the toolbar and the status bar. It shows who is
// logged in and turns every command that needs a user on or off as users log
// in and out; each command is handed to the application, the settings or the
// record manager. It holds the application for the rest of the run.
class frmMDI : public QMainWindow, public ChildWindowHost {
    Q_OBJECT

public:
    // The toolbar images, numbered as the buttons refer to them.
    enum Image : qint32 {
        ImageLogIn = 1,
        ImageLoggedIn = 2,
        ImageSetting = 3,
        ImageFind = 4,
        ImageNewBL = 5,
        ImageNewPL = 6
    };

    // Opens the main window for the application without blocking.
    static frmMDI* ShowMDI(std::shared_ptr<ApplicationServices> application);

    // The open main window, if any.
    static frmMDI* Instance();

    ~frmMDI() override;

    void ShowChildWindow(QMdiSubWindow* window) override;
    QWidget* FrameWindow() override { return this; }

    // The toolbar button with that key (LOGCHANGE, SETTING, DSFIND, DSBL, DSPL).
    QAction* Button(const QString& key) const;
    // The image a button shows (0 for none).
    qint32 ButtonImage(const QString& key) const;
    // The image list in use: 16 or 32 pixels.
    int ImageListSize() const;

    QMdiArea* mdiArea = nullptr;
    QToolBar* tbMain = nullptr;
    QLabel* stbarDate = nullptr;
    QLabel* stbarTime = nullptr;

    QMenu* mnuDB = nullptr;
    QAction* mnuDBLogIn = nullptr;
    QAction* mnuDBLogOut = nullptr;
    QAction* mnuSetting = nullptr;
    QAction* mnuDBEnd = nullptr;
    QMenu* mnuDataObject = nullptr;
    QAction* mnuDataObjectDSFind = nullptr;
    QMenu* mnuDataObjectDSNew = nullptr;
    QAction* mnuDataObjectDSNewPL = nullptr;
    QAction* mnuDataObjectDSNewBL = nullptr;
    QAction* mnuSep2 = nullptr;
    QMenu* mnuWin = nullptr;
    QAction* mnuWinDHor = nullptr;
    QAction* mnuWinDVer = nullptr;
    QAction* mnuWinDKas = nullptr;
    QAction* mnuWinClose = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QMenu* mnuPopupToolBar = nullptr;
    QAction* mnuPopupToolBarLarge = nullptr;
    QAction* mnuPopupToolBarSmall = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void moApplication_LogChange(bool LogInNow);
    void moSetting_ChangeFace();
    void moDataFiles_CloseWindows();

    void mnuDBLogIn_Click();
    void mnuDBLogOut_Click();
    void mnuSetting_Click();
    void mnuDataObjectDSFind_Click();
    void mnuHelpAbout_Click();
    void mnuWin_Open();
    void mnuPopupToolBar_Open();
    void tbMain_LogChange(bool pressed);

private:
    explicit frmMDI(std::shared_ptr<ApplicationServices> application);

    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void Form_Load();
    QAction* AddButton(const QString& key, const QString& toolTip, qint32 image, bool toggle);
    void SetButtonImage(QAction* button, qint32 image);
    void ShowLogInState();
    void SetFindShown(bool shown);
    void SetLargeIcons(bool large);
    void UpdateClock();
    // Lays the shown child windows out one after another in the direction.
    void TileWindows(Qt::Orientation direction);
    bool IsLoggedIn() const;

    std::shared_ptr<ApplicationServices> moApplication;
    CSetting* moSetting = nullptr;
    CSysDatabase* sysDatabase_ = nullptr;
    CDataFiles* moDataFiles = nullptr;

    QList<QIcon> imgLstSmall;
    QList<QIcon> imgLstLarge;
    QList<QAction*> buttons_;
    QTimer* clock_ = nullptr;
};
