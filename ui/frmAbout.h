#pragma once

#include <QDialog>
#include <QStringList>

class ApplicationServices;
class QLabel;
class QPushButton;

// The about box: the program's name, the version of the running build, what
// the program is for, and a way to the system's own information tool.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    // A system-information program and the arguments that open its overview.
    struct InfoTool {
        QString Program;
        QStringList Arguments;
    };

    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the box modally for the application; returns when it is closed.
    void Show(ApplicationServices* application);

    // The programs tried, in order, on the search path.
    static const QList<InfoTool>& InfoTools();

    QLabel* imgLogo = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

private slots:
    void cmdSysInfo_Click();

private:
    void Form_Load(const QString& applicationName);
    // Starts the first tool found; false when none could be started.
    static bool StartSysInfo();

    QString applicationName_;
};
