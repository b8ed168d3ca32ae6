/*
 * Builds the modal about box and runs it. The constructor creates the logo, the text labels and
 * two buttons, and nests them in box layouts. Show fills in the application's name and the build's
 * version, fixes the dialog's size and then runs it with exec. The System Info button tries a
 * fixed list of system-information programs in order until one starts, and shows a message box if
 * none does. The name given to Show is kept for that message's title.
 */
#include "ui/frmAbout.h"

#include "base/ApplicationServices.h"
#include "base/DialogHost.h"
#include "base/Logo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // The logo is asked for at size 64, which sets the height of the top row beside the product
    // name and version.
    imgLogo->setPixmap(Logo::Picture(64));
    imgLogo->setAccessibleName(QStringLiteral("Logo"));

    lblProductName = new QLabel(QStringLiteral("Lumiskop"), this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    lblProductName->setFont(QFont(QStringLiteral("Arial"), 22, QFont::Bold));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDescription = new QLabel(QStringLiteral("Katalog metadat o geografických datových souborech.\n"
                                               "Popis, klasifikace a vyhledávání datových souborů."),
                                this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDisclaimer = new QLabel(
        QStringLiteral("Program je šířen pod licencí Evropské unie pro veřejné užití EUPL 1.2 a je "
                       "poskytován tak, jak je, bez jakékoli záruky. Za správnost metadat a za škody vzniklé "
                       "jejich použitím odpovídá ten, kdo je do katalogu zapsal."),
        this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    // The disclaimer is one long sentence, so wrapping keeps it from widening the dialog to a
    // single line.
    lblDisclaimer->setWordWrap(true);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default button, so Enter closes the box.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Buttons in a dialog are auto-default, so a focused System Info button would take Enter away
    // from OK; turning that off keeps Enter on OK.
    cmdSysInfo->setAutoDefault(false);

    auto* texts = new QVBoxLayout();
    texts->addWidget(lblProductName);
    texts->addWidget(lblVersion);
    texts->addSpacing(8);
    texts->addWidget(lblDescription);
    auto* top = new QHBoxLayout();
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addSpacing(12);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(bottom);
    // The minimum width stops the wrapped disclaimer from being squeezed into a tall narrow column
    // when the size hint fixes the dialog's size.
    lblDisclaimer->setMinimumWidth(320);
    setTabOrder(cmdOK, cmdSysInfo);

    // accept ends exec, so Show returns.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

void frmAbout::Show(ApplicationServices* application) {
    // Without an application object, the product name from the heading is used as the window title
    // and as the message title.
    Form_Load(application ? application->ApplicationName() : QStringLiteral("Lumiskop"));
    exec();
}

void frmAbout::Form_Load(const QString& applicationName) {
    applicationName_ = applicationName;
    setWindowTitle(QStringLiteral("O aplikaci ") + applicationName);
    // The version comes from the build's macros. Major 2, minor 1 and revision 7, for example,
    // give "2.1.7" after the prefix.
    lblVersion->setText(QStringLiteral("Verze ") + QStringLiteral(" - ") +
                        QStringLiteral("%1.%2.%3")
                            .arg(LUMISKOP_VERSION_MAJOR)
                            .arg(LUMISKOP_VERSION_MINOR)
                            .arg(LUMISKOP_VERSION_REVISION));
    // The size hint is taken after the version text is set, so the fixed size fits it. The user
    // cannot resize the box afterwards.
    setFixedSize(sizeHint());
}

const QList<frmAbout::InfoTool>& frmAbout::InfoTools() {
    // The overviews of the desktop environments first, then stand-alone tools.
    static const QList<InfoTool> tools = {
        {QStringLiteral("kinfocenter"), {}},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("info-overview")}},
        {QStringLiteral("xfce4-about"), {}},
        {QStringLiteral("mate-system-monitor"), {}},
        {QStringLiteral("hardinfo2"), {}},
        {QStringLiteral("hardinfo"), {}},
        {QStringLiteral("cpu-x"), {}},
        {QStringLiteral("lshw-gtk"), {}},
    };
    // The list is built once, on the first call, and shared by every later call.
    return tools;
}

bool frmAbout::StartSysInfo() {
    for (const InfoTool& tool : InfoTools()) {
        // findExecutable searches the executable path and gives an empty string when the program
        // is missing. A program that is found but fails to start moves the search on to the next
        // one.
        const QString path = QStandardPaths::findExecutable(tool.Program);
        if (!path.isEmpty() && QProcess::startDetached(path, tool.Arguments))
            return true;
    }
    return false;
}

void frmAbout::cmdSysInfo_Click() {
    if (StartSysInfo())
        return;
    // The message goes through the dialog host with the application name kept by Form_Load as its
    // title, no icon and only an OK button.
    DialogHost::Current().Message(QStringLiteral("System Information Is Unavailable At This Time"),
                                  applicationName_, DialogHost::Icon::None, DialogHost::Buttons::OK);
}
