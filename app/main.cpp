#include "app/mMain.h"
#include "base/CachingStyle.h"
#include "base/Logo.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumiskop"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(LUMISKOP_VERSION_MAJOR)
                                            .arg(LUMISKOP_VERSION_MINOR)
                                            .arg(LUMISKOP_VERSION_REVISION));
    // Every window carries the program's icon, and the desktop finds the program's
    // menu entry (lumiskop.desktop) by this name for its windows.
    QApplication::setWindowIcon(Logo::Icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("lumiskop"));
    CachingStyle::Install();

    // Qt's own Czech texts, so that standard buttons read "Ano", "Ne", "Storno".
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));

    mMain::Main();
    if (QApplication::topLevelWindows().isEmpty())
        return 0;
    const int exitCode = QApplication::exec();
    // The main window is deleted on close; let that deletion release the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}
