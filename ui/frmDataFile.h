#pragma once

#include <QPointer>
#include <QWidget>

class CDataFile;

// The editor window of one record. For now it only shows that a record is open
// for editing and tells its record whether it is on screen; the section pages,
// the buttons and the closing question come with the window's full layout.
class frmDataFile : public QWidget {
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Unload();

    QPointer<CDataFile> moDF_;
    bool isShowing_ = false;
};
