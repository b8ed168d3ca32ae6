#pragma once

#include <QPointer>
#include <QWidget>

class CDataFiles;

// The window in which the user searches the catalogue. For now it only holds
// the record manager and tells it when it closes; the filters and the result
// grid come with the window's full layout.
class frmFindDataFile : public QWidget {
    Q_OBJECT

public:
    explicit frmFindDataFile(QWidget* parent = nullptr);
    ~frmFindDataFile() override;

    // Holds the manager and shows the window without making it modal.
    void Find(CDataFiles* manager);

    CDataFiles* Manager() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<CDataFiles> manager_;
};
