#pragma once

#include <QMdiSubWindow>
#include <functional>

class CDataFile;

// A record's editor window as the record sees it. The record subsystem knows
// nothing of the editor itself: the user interface installs a factory at
// start-up, and a record shown without one (tools, tests of the record
// subsystem alone) simply has no window.
class RecordEditorWindow : public QMdiSubWindow {
    Q_OBJECT

public:
    using Factory = std::function<RecordEditorWindow*()>;

    using QMdiSubWindow::QMdiSubWindow;

    // Shows the record as a child window of the main window, brought forward;
    // for a window already showing it only brings it forward.
    virtual void ShowRecord(CDataFile* record) = 0;
    // True from a successful load until the window is unloaded.
    virtual bool IsShowing() const = 0;
    // Closes the window for the record (after a removal, when the record
    // closes): no question is asked.
    virtual void Unload() = 0;

    // Installs the factory that makes editor windows; an empty one removes it.
    static void InstallFactory(Factory factory);
    // A new editor window, or nullptr when no factory is installed.
    static RecordEditorWindow* Create();
};
