#pragma once

#include "base/DialogHost.h"

#include <QList>
#include <QQueue>

// A dialog host for tests: records everything that would have been shown and
// answers from a script (OK, or the queued answers in order). Installs itself
// for its lifetime.
class ScriptedDialogHost : public DialogHost {
public:
    struct Shown {
        QString Kind; // "message", "input", "password", "file" or "save"
        QString Text;
        QString Title;
        Icon IconShown = Icon::None;
        Buttons ButtonsShown = Buttons::OK;
        std::optional<Answer> DefaultAnswer;
    };

    ScriptedDialogHost();
    ~ScriptedDialogHost() override;

    using DialogHost::Message;
    Answer Message(const QString& text, const QString& title, Icon icon, Buttons buttons,
                   std::optional<Answer> defaultAnswer) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    QString OpenFileName(const QString& title, const QString& startPath, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& startPath, const QString& filter) override;
    std::optional<QString> PasswordBox(const QString& prompt, const QString& title) override;
    void SetBusy(bool busy) override;

    // Answers for the next message boxes; when none is queued a box answers OK
    // (or Yes where there is no OK button).
    QQueue<Answer> Answers;
    // Answers for input boxes; std::nullopt cancels. Empty queue cancels.
    QQueue<std::optional<QString>> InputAnswers;
    // Answers for file dialogs; empty queue cancels.
    QQueue<QString> FileAnswers;
    // Answers for save dialogs and password boxes; an empty queue cancels.
    QQueue<QString> SaveAnswers;
    QQueue<QString> PasswordAnswers;

    QList<Shown> ShownDialogs;
    int BusyDepth = 0;
    int BusyCalls = 0;

    // Messages only, in order.
    QList<Shown> Messages() const;
    QStringList MessageTexts() const;
    void Clear() { ShownDialogs.clear(); }
};
