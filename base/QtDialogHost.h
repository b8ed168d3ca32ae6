#pragma once

#include "base/DialogHost.h"

// The dialog host of a real run: Qt message boxes, input dialogs and file dialogs
// over the active window.
class QtDialogHost : public DialogHost {
public:
    using DialogHost::Message;
    Answer Message(const QString& text, const QString& title, Icon icon, Buttons buttons,
                   std::optional<Answer> defaultAnswer) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    QString OpenFileName(const QString& title, const QString& startPath, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& startPath, const QString& filter) override;
    std::optional<QString> PasswordBox(const QString& prompt, const QString& title) override;
    void SetBusy(bool busy) override;
};
