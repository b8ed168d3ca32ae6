/*
 * Creates the application, whose constructor runs start-up, and branches on the resulting status.
 */
#include "app/mMain.h"

#include "app/CApplication.h"
#include "app/frmWelcome.h"
#include "sysdb/CSetting.h"

#include <QApplication>
#include <memory>

namespace mMain {

void Main() {
    auto application = std::make_shared<CApplication>();
    switch (application->Status()) {
    case CApplication::Ready:
        application->Show();
        application->LogIn();
        break;
    case CApplication::SettingsInvalid:
    case CApplication::DatabaseInvalid:
        application->Show();
        if (application->Setting()->Status() == CSetting::FirstRun) {
            frmWelcome welcome(QApplication::activeWindow());
            welcome.exec();
        }
        application->Setting()->Edit();
        break;
    // CodeListsInvalid lands here: the user was already told in BuildCodeLists, and no window is
    // opened.
    default:
        break;
    }
}

} // namespace mMain
