#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Every message box, question, input box, file-open dialog and busy pointer of the
// program goes through the current dialog host. The default host shows real Qt
// dialogs; tests install a scripted host that records and answers.
class DialogHost {
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };
    enum class Buttons { OK, OKCancel, YesNo, YesNoCancel };
    enum class Answer { OK, Cancel, Yes, No };

    virtual ~DialogHost() = default;

    // A message box; the default button is the first one unless given.
    Answer Message(const QString& text, const QString& title, Icon icon, Buttons buttons) {
        return Message(text, title, icon, buttons, std::nullopt);
    }
    virtual Answer Message(const QString& text, const QString& title, Icon icon, Buttons buttons,
                           std::optional<Answer> defaultAnswer) = 0;
    // Returns no value when the user cancels the box.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // Returns an empty text when the user cancels the dialog.
    virtual QString OpenFileName(const QString& title, const QString& startPath, const QString& filter) = 0;
    // The name of a file to create; an empty text when the user cancels.
    virtual QString SaveFileName(const QString& title, const QString& startPath, const QString& filter) {
        Q_UNUSED(title);
        Q_UNUSED(startPath);
        Q_UNUSED(filter);
        return {};
    }
    // An input box whose text is not shown; no value when the user cancels.
    virtual std::optional<QString> PasswordBox(const QString& prompt, const QString& title) {
        Q_UNUSED(prompt);
        Q_UNUSED(title);
        return std::nullopt;
    }
    virtual void SetBusy(bool busy) = 0;

    // The host in use; the Qt host unless another one is installed.
    static DialogHost& Current();
    // Installs a host the caller keeps alive; nullptr goes back to the Qt host.
    static void Install(DialogHost* host);
};

// Shows the busy pointer for the lifetime of the guard.
class BusyPointer {
public:
    BusyPointer() { DialogHost::Current().SetBusy(true); }
    ~BusyPointer() { DialogHost::Current().SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
