#pragma once

#include "records/RecordEditorWindow.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

class QFrame;
class QPushButton;
class QTabBar;
class SectionPage;

// The editor window of one record, a child window of the main window: the
// record's sections as tabs, each drawn by a section page bound to the record,
// and the buttons Odstranit, Potvrdit, Stornovat and OK. The record object
// saves, cancels and removes; the window decides when, keeps its buttons in
// step with the record and asks before changes are lost.
//
// A page's widgets are made when its tab is first chosen (and bound to the
// record then), so that opening a record costs only the page it shows first.
class frmDataFile : public RecordEditorWindow {
    Q_OBJECT

public:
    // The pages in the order they are bound.
    static const QStringList& PageNames();

    explicit frmDataFile(QWidget* parent = nullptr);
    ~frmDataFile() override;

    // Makes records open their editor windows as frmDataFile.
    static void Install();

    void ShowRecord(CDataFile* record) override;
    bool IsShowing() const override { return isShowing_; }
    void Unload() override;

    CDataFile* moDF() const;
    void setmoDF(CDataFile* record);

    // The caption for the record as it is now, with the suffix of this window.
    static QString CaptionFor(const CDataFile& record, const QString& suffix);

    // The page of that name (TabIdentifikace, TabPopisPL, ...), made on first use.
    SectionPage* Page(const QString& name);
    // The page now visible, or nullptr.
    SectionPage* CurrentPage() const { return currentPage_; }
    // Whether the page has been made.
    bool HasPage(const QString& name) const { return pages_.contains(name); }
    // The keys of the tabs, in order.
    QStringList TabKeys() const;
    // Chooses the tab with that key, as a click on it would.
    void SelectTab(const QString& key);

    QWidget* TabStripDataFile = nullptr;
    QTabBar* tabBar = nullptr;
    QFrame* tabBody = nullptr;
    QWidget* fButton = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void PreparePages();
    void ShowCaption();
    void TabStripDataFile_Click(int index);
    void moDF_WillChange();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdOK_Click();
    void cmdRemove_Click();
    // Stornovat; while the window is closing a new record is left to unload.
    void CancelChanges(bool closing);
    bool Save();
    bool CommitEdits();
    bool HasRefusedValues() const;
    void DoUnload();
    QString PageForKey(const QString& key) const;

    QPointer<CDataFile> moDF_;
    bool isShowing_ = false;
    bool unloading_ = false;
    QString captionSuffix_;
    QHash<QString, SectionPage*> pages_;
    // The pages DataInit was called for; made later, they are bound as they are made.
    QStringList boundPages_;
    SectionPage* currentPage_ = nullptr;
    QString descriptionPage_;
    QString qualityPage_;
    QString extentPage_;
};
