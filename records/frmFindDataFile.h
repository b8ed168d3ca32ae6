#pragma once

#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>

struct ErrorInfo;
class CDataFiles;
class CSysDatabase;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RecordsetTableModel;

// The window in which the user searches the catalogue and opens records, a
// child window of the main window. It filters by keyword (in the name or the
// description), owner and top-level classification term, lists the matching
// records and opens the chosen one through the record manager.
class frmFindDataFile : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit frmFindDataFile(QWidget* parent = nullptr);
    ~frmFindDataFile() override;

    // Holds the manager and shows the window without making it modal.
    void Find(CDataFiles* manager);

    CDataFiles* Manager() const;

    // The search pattern for the keyword box's text: '*' and '?' become '%' and
    // '_', and a pattern that does not start or end with one of them is open
    // on that side, so a plain word matches anywhere.
    static QString KeywordPattern(const QString& keyword);

    // Where the window opens in the frame, in twips; kept for the rest of the run.
    static QRect SavedGeometry();
    static void ForgetGeometry();

    QGroupBox* fFilter = nullptr;
    QList<QLabel*> lblFieldLabel;
    QLineEdit* txtKeyWord = nullptr;
    QComboBox* cmbUsers = nullptr;
    QComboBox* cmbCZKS = nullptr;
    // Off: letters with and without marks differ, as the search always did.
    QCheckBox* chkIgnoreDiacritics = nullptr;
    QPushButton* cmdRun = nullptr;
    QTableView* dgDataFiles = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void cmdRun_Click();
    void dgDataFiles_HeadClick(int column);
    void dgDataFiles_Open();

private:
    void Form_Load();
    void Form_Resize();
    void ApplyGeometry();
    void FillClassification();
    void FillUsers();
    void FilterChanged();
    void ShowCurrentRow();
    void ReadFailed(const ErrorInfo& error);
    void Unload();
    // Places the design positions of the controls, in twips.
    void LayOutDesign();

    QPointer<CDataFiles> manager_;
    CSysDatabase* sysDatabase_ = nullptr;
    QList<qint32> classificationCodes_;
    RecordsetTableModel* model_ = nullptr;
    bool loaded_ = false;
};
