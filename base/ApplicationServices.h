#pragma once

#include <QObject>
#include <QString>

class CDataFiles;
class CDials;
class CSetting;
class CSysDatabase;

// What the program's subsystems ask of the application object that owns
// them: its parts, its name, the error display, logging in and out, and
// building the code lists again. The application (app/CApplication)
// implements it; the folders below reach the application only through it,
// so that none of them depends on the folder that puts the program together.
class ApplicationServices : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual CSetting* Setting() const = 0;
    virtual CSysDatabase* SysDatabase() const = 0;
    virtual CDials* Dials() const = 0;
    virtual CDataFiles* DataFiles() const = 0;
    virtual QString ApplicationName() const = 0;

    virtual bool ShowError() const = 0;
    virtual void setShowError(bool value) = 0;

    virtual bool LogIn() = 0;
    virtual bool LogOut() = 0;
    // (Re)builds the code lists for the open catalogue; false once the user
    // has been told why they could not be loaded.
    virtual bool BuildCodeLists() = 0;

signals:
    void LogChange(bool LogInNow);
};
