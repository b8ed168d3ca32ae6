#pragma once

class QMdiSubWindow;
class QWidget;

// The main window as the lower subsystems see it: the frame that holds the
// record editors and the find window as child windows, and over which dialogs
// open. The main window installs itself while it exists; without one (tools,
// tests of a single subsystem) child windows show as windows of their own.
class ChildWindowHost {
public:
    virtual ~ChildWindowHost() = default;

    // Adds the window to the frame (once) and shows it there, brought forward.
    virtual void ShowChildWindow(QMdiSubWindow* window) = 0;
    // The frame's own window.
    virtual QWidget* FrameWindow() = 0;

    static ChildWindowHost* Current();
    // Installs the host the caller keeps alive; nullptr removes it.
    static void Install(ChildWindowHost* host);

    // Shows the window in the installed frame, or on its own without one.
    static void Show(QMdiSubWindow* window);
    // The window a dialog opens over: the modal dialog in front, else the
    // main window, else none (the dialog then centres on the screen).
    static QWidget* DialogParent();
};
