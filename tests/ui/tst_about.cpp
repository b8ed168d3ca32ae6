/*
 * Tests the about box through frmAbout: its title, version line and the system-information button.
 * StillOpenAfter runs a test's action from a zero-delay timer while Show is processing events,
 * notes whether the box was still visible, then accepts it so Show returns. Tests of the button
 * replace PATH, which initTestCase saves once and cleanup restores after every test, so the tool
 * lookup sees only a temporary folder. ScriptedDialogHost collects the messages and dialogs the
 * box raises so they can be checked.
 */
#include "support/ScriptedDialogHost.h"
#include "ui/frmAbout.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The about box: its version line and the way to the system-information tool.
class TestAbout : public QObject {
    Q_OBJECT

private:
    // PATH as it was at the start; cleanup puts it back so one test's replacement does not leak
    // into the next.
    QByteArray savedPath;

    // Opens the box, runs the action on it, and tells whether it was still open afterwards.
    bool StillOpenAfter(const std::function<void(frmAbout&)>& action) {
        frmAbout about;
        bool open = false;
        // The timer can only fire once Show runs an event loop, so the action sees the box already
        // shown; visibility is read before accept closes it.
        QTimer::singleShot(0, &about, [&] {
            action(about);
            open = about.isVisible();
            about.accept();
        });
        about.Show(nullptr);
        return open;
    }

private slots:
    void initTestCase() { savedPath = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", savedPath); }

    void showsTheVersionOfTheRunningBuild() {
        StillOpenAfter([](frmAbout& about) {
            QCOMPARE(about.windowTitle(), QStringLiteral("O aplikaci Lumiskop"));
            QCOMPARE(about.lblVersion->text(), QStringLiteral("Verze  - %1.%2.%3")
                                                   .arg(LUMISKOP_VERSION_MAJOR)
                                                   .arg(LUMISKOP_VERSION_MINOR)
                                                   .arg(LUMISKOP_VERSION_REVISION));
            QCOMPARE(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));
        });
    }

    void systemInfoWithoutAToolSaysSoAndStaysOpen() {
        QTemporaryDir empty;
        // PATH holding only an empty folder, so no information tool can be found.
        qputenv("PATH", QFile::encodeName(empty.path()));
        ScriptedDialogHost host;
        QVERIFY(StillOpenAfter([](frmAbout& about) { about.cmdSysInfo->click(); }));
        QCOMPARE(host.Messages().size(), 1);
        QCOMPARE(host.Messages()[0].Text, QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(host.Messages()[0].IconShown, DialogHost::Icon::None);
        QCOMPARE(host.Messages()[0].ButtonsShown, DialogHost::Buttons::OK);
    }

    void systemInfoStartsTheFirstToolFound() {
        // A stand-in for a desktop's information tool that leaves a mark when started.
        QTemporaryDir folder;
        const QString mark = folder.filePath(QStringLiteral("started"));
        // Named after the last entry of InfoTools; with PATH set to this folder it is the only
        // tool present.
        const QString tool = folder.filePath(frmAbout::InfoTools().last().Program);
        QFile script(tool);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n: > '%1'\n").arg(mark).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder.path()));
        ScriptedDialogHost host;
        QVERIFY(StillOpenAfter([](frmAbout& about) { about.cmdSysInfo->click(); }));
        // A tool that starts raises no message or dialog.
        QVERIFY(host.ShownDialogs.isEmpty());
        // The tool runs as its own process, so its mark may appear only after a while; QTRY_VERIFY
        // keeps polling.
        QTRY_VERIFY(QFile::exists(mark));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
