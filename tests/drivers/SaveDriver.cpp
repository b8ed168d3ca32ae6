// A small program that works on a catalogue the way a user does, for the tests
// that run several programs on one catalogue at once or kill one half-way:
//
//   lumiskop-savedriver CATALOGUE USER COUNT
//
// It logs in as USER (no password), then creates COUNT records one after the
// other, each classified and saved, and prints "SAVED <id>" after every save
// the program acknowledged and "FAILED <n>" for every save it refused. Every
// message the program would have shown goes to the standard error output.
// Exit code: 0 when everything was saved without a message, 1 otherwise,
// 2 when the program could not start or log in.
//
// With LUMISKOP_DRIVER_HOLD naming a file, it prints "READY" once logged in and
// waits for that file to exist before it saves, so that a test can have many
// programs logged in at the same moment.

#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "codelists/CDialCheck.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestSettings.h"
#include "sysdb/CSysDatabase.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <cstdio>

namespace {

bool SaveOneRecord(CApplication& application, const QString& name, qint32 kind, qint32& id) {
    CDataFile* record = application.DataFiles()->NewDataFile(kind);
    if (!record || record->State() != CDataFile::New)
        return false;
    id = record->IDRecord();
    record->rsDataFile()->setValue(QStringLiteral("NAZEV"), name);
    std::dynamic_pointer_cast<CDialCheck>(record->LocalDials(QStringLiteral("CZKS")))
        ->setCheckValue(QStringLiteral("5"), true);
    const bool saved = record->Update();
    // The record is done with: close it so that a long run holds no more than one.
    bool onlyHidden = false;
    emit application.DataFiles()->CloseAllDF(onlyHidden);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: lumiskop-savedriver CATALOGUE USER COUNT\n", stderr);
        return 2;
    }
    const QString user = arguments[2];
    const int count = arguments[3].toInt();
    TestSettings::Clear();
    TestSettings::Write(QStringLiteral("Database"), QStringLiteral("DatabaseFile"), arguments[1]);

    ScriptedDialogHost host;
    mGlobFc::SetShowError(true); // every message counts, as it would for a user
    QTextStream out(stdout);
    int result = 0;
    {
        auto application = std::make_shared<CApplication>();
        if (application->Status() != CApplication::Ready ||
            !application->SysDatabase()->LogIn(user, -1, QString()))
            result = 2;
        if (const QString hold = qEnvironmentVariable("LUMISKOP_DRIVER_HOLD");
            !hold.isEmpty() && result != 2) {
            out << "READY" << Qt::endl;
            while (!QFile::exists(hold))
                QThread::msleep(50);
        }
        for (int i = 0; i < count && result != 2; ++i) {
            qint32 id = 0;
            if (SaveOneRecord(*application, QStringLiteral("%1 %2").arg(user).arg(i), 1 + i % 2, id)) {
                out << "SAVED " << id << Qt::endl;
            } else {
                out << "FAILED " << i << Qt::endl;
                result = 1;
            }
        }
        if (result != 2)
            application->SysDatabase()->LogOut();
    }
    for (const ScriptedDialogHost::Shown& shown : host.Messages()) {
        std::fprintf(stderr, "MESSAGE %s: %s\n", qPrintable(shown.Title), qPrintable(shown.Text));
        result = result == 0 ? 1 : result;
    }
    return result;
}
