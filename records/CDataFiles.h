#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class ApplicationServices;
class CDataFile;
class Connection;
class Recordset;
class frmFindDataFile;

// The record manager: owns the connection every record shares, opens records
// (reusing one that is already open), creates new ones, closes them in bulk,
// searches the catalogue and shows or hides the find window. It keeps no list
// of its records: it reaches them only through its events.
class CDataFiles : public QObject {
    Q_OBJECT

public:
    enum StatusValue : qint32 { NotInitialised = 0, Initialising = 1, Ready = -1 };

    explicit CDataFiles(QObject* parent = nullptr);
    ~CDataFiles() override;

    // The working slot for the record being opened or created; empty between calls.
    CDataFile* WorkingDataFile() const;
    void setWorkingDataFile(CDataFile* record);

    // Opens a record in its editor; 0 opens the current row of the search result.
    CDataFile* EditDataFile(qint32 ID);
    // Creates a record of the kind (1 with spatial localisation, 2 without).
    CDataFile* NewDataFile(qint32 kind);
    // Closes every record whose editor window is not showing.
    void ClearMemory();
    void ShowFind();
    void HideFind();
    ApplicationServices* Application() const { return moApplication_; }
    qint32 Status() const { return status_; }
    // Searches by classification term and owner (0 = any) and a LIKE pattern
    // ('%' any run, '_' one character; letters compare without regard to case,
    // and with ignoreDiacritics also without regard to their marks, so that
    // "reka" finds "Řeka"). Uses the catalogue's search index where it can. A
    // keyword with a character the catalogue cannot hold is refused with a
    // warning (KeywordSearch::CatalogueCanHold), and the last result stays.
    bool Find(qint32 term, qint32 owner, const QString& keyword, bool ignoreDiacritics = false);
    // The last search result: ID, NAZEV, POPIS, UserID.
    Recordset* rsFind() const { return rsFind_.get(); }
    bool VisibleFindDialog() const { return visibleFindDialog_; }

    // For the application, the records and the find window.
    bool Init(ApplicationServices* application);
    Connection* ActiveConnection() const { return connection_.get(); }
    void FindClosed();
    frmFindDataFile* FindWindow() const;

    // The search statement of the string table for the filters, with a "?"
    // for each place the keyword pattern is bound to: what the search always
    // returned, which Find returns as well, only faster (KeywordSearch). On a
    // server each "?" is followed by ESCAPE '': a backslash in the pattern is
    // an ordinary character there too.
    QString SearchStatement(qint32 term, qint32 owner) const;

signals:
    void ChangeInit(bool& NewInit);
    void WillEdit(qint32 ID, CDataFile*& record);
    void CloseAllDF(bool& OnlyHidden);
    void CloseWindows();

private slots:
    void moApplication_LogChange(bool LogInNow);

private:
    void CloseFind();
    void CloseConnection();

    qint32 status_ = NotInitialised;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Recordset> rsFind_;
    // Whether the open catalogue has the search index, asked at its first
    // search (a catalogue gains it by "lumiskop-catalog upgrade"; the program
    // sees that at the next log-in).
    std::optional<bool> searchIndexed_;
    QString searchTemplate_;
    bool visibleFindDialog_ = false;
    QPointer<CDataFile> cDataFile_;
    ApplicationServices* moApplication_ = nullptr;
    // Created on first use and kept for the run; while the main window holds
    // it as a child window, the main window's end takes it along.
    QPointer<frmFindDataFile> findWindow_;
};
