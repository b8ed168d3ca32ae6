/*
 * Keeps the one installed host in a file-level pointer and falls back to plain top-level windows
 * when none is installed.
 */
#include "base/ChildWindowHost.h"

#include <QApplication>
#include <QMdiSubWindow>

namespace {
ChildWindowHost* installedHost = nullptr;
}

ChildWindowHost* ChildWindowHost::Current() {
    return installedHost;
}

void ChildWindowHost::Install(ChildWindowHost* host) {
    installedHost = host;
}

void ChildWindowHost::Show(QMdiSubWindow* window) {
    if (installedHost) {
        installedHost->ShowChildWindow(window);
        return;
    }
    // A minimized window is restored to its normal size before it is raised.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
}

QWidget* ChildWindowHost::DialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return installedHost ? installedHost->FrameWindow() : nullptr;
}
