#include "support/UnprivilegedRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace UnprivilegedRun {

bool IsRoot() {
    return geteuid() == 0;
}

int RunTestFunction(const QString& function, const QString& dataTag, QString& output) {
    QTemporaryDir home;
    if (!home.isValid())
        return -1;
    const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile::setPermissions(home.path(), everyone);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "LUMISKOP_TEST_SETTINGS_DIR", "HOME"})
        environment.insert(QString::fromLatin1(key), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());

    QString test = function;
    if (!dataTag.isEmpty())
        test += QLatin1Char(':') + dataTag;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                   QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(), test});
    if (!process.waitForStarted() || !process.waitForFinished(300000))
        return -1;
    output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace UnprivilegedRun
