#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class CSetting;
class CSysDatabase;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class TableSource;
class QTabWidget;
class QWidget;

// The settings dialog. Its first page chooses the catalogue, a file or a
// database on a server; applying a new one re-runs the start-up chain for it (settings, catalogue, code
// lists, login). Its second page, there only while someone is logged in, lists the users, lets the
// administrator add and remove them, and sets passwords.
class frmSetting : public QDialog {
    Q_OBJECT

public:
    explicit frmSetting(QWidget* parent = nullptr);

    // Shows the dialog modally for the settings object.
    void Edit(CSetting* setting);

    // Whether the users page is part of the dialog.
    bool HasUsersTab() const;

    QTabWidget* TabStripSetting = nullptr;
    QWidget* F0 = nullptr;
    QWidget* F1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    QLabel* Label1 = nullptr;
    QLineEdit* txtDatabaseFile = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdServer = nullptr;
    QLabel* lCaption = nullptr;
    // Shown while an old catalogue is being converted.
    QLabel* lblConvert = nullptr;
    QProgressBar* prgConvert = nullptr;

    // Opens an old catalogue file for conversion with a database password;
    // throws SourceError. An Access file reader unless replaced.
    std::function<std::unique_ptr<TableSource>(const QString& path, const QString& password)>
        OpenOldCatalogue;

    QLabel* Label4 = nullptr;
    QListWidget* lstUsers = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtPass1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtPass2 = nullptr;
    QPushButton* cmdChangePass = nullptr;

public slots:
    void reject() override;

private slots:
    void cmdOpen_Click();
    void cmdServer_Click();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdChangePass_Click();
    void lstUsers_Click();
    void TabStripSetting_Click();
    void txtPass_Change();

private:
    void BuildDatabasePage();
    void BuildUsersPage();
    void Form_Load();
    void SetChanged(bool changed);
    void LocationChosen(const QString& location);
    QString ConvertAccessFile(const QString& oldFile);
    std::unique_ptr<TableSource> OpenForConversion(const QString& oldFile);
    void ShowUsersTab(bool show);
    bool IsAdministrator() const;
    QString SelectedUser() const;

    CSetting* setting_ = nullptr;
    CSysDatabase* sysDatabase_ = nullptr;
};
