#pragma once

#include <QMdiSubWindow>
#include <QPointer>

class CDataFile;

// The editor window of one record, a child window of the main window. For now
// it shows which record is open and whether the user edits or only views it,
// and tells its record whether it is on screen; the section pages, the buttons
// and the closing question come with the window's full layout.
class frmDataFile : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit frmDataFile(QWidget* parent = nullptr);
    ~frmDataFile() override;

    // Shows the record; calling it again for a window already shown only brings
    // the window forward.
    void ShowRecord(CDataFile* record);
    // True from a successful load until the window is unloaded.
    bool IsShowing() const { return isShowing_; }

    CDataFile* moDF() const;
    void setmoDF(CDataFile* record);

    // The caption for the record: its kind, name and identifier, then whether
    // the user edits it or only views it, and its owner.
    static QString CaptionFor(const CDataFile& record);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Unload();

    QPointer<CDataFile> moDF_;
    bool isShowing_ = false;
};
