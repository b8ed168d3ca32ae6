/*
 * Each dialog call first appends a Shown entry to ShownDialogs, then takes the next answer from
 * the queue for its kind, falling back to a default when that queue is empty. The constructor
 * installs the object through DialogHost::Install and the destructor resets the host to null.
 */
#include "support/ScriptedDialogHost.h"

ScriptedDialogHost::ScriptedDialogHost() {
    DialogHost::Install(this);
}

ScriptedDialogHost::~ScriptedDialogHost() {
    DialogHost::Install(nullptr);
}

DialogHost::Answer ScriptedDialogHost::Message(const QString& text, const QString& title, Icon icon,
                                               Buttons buttons, std::optional<Answer> defaultAnswer) {
    ShownDialogs.append({QStringLiteral("message"), text, title, icon, buttons, defaultAnswer});
    if (!Answers.isEmpty())
        return Answers.dequeue();
    // With no queued answer, YesNo and YesNoCancel boxes answer Yes, and every other button set
    // answers OK.
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::OK;
}

std::optional<QString> ScriptedDialogHost::InputBox(const QString& prompt, const QString& title,
                                                    const QString& defaultText) {
    // The default text is neither used nor recorded; an input box is logged with its prompt as
    // Text and OKCancel buttons.
    Q_UNUSED(defaultText);
    ShownDialogs.append(
        {QStringLiteral("input"), prompt, title, Icon::None, Buttons::OKCancel, std::nullopt});
    if (InputAnswers.isEmpty())
        return std::nullopt;
    // A queued std::nullopt is returned as it is, so a test can cancel one box and answer the
    // next.
    return InputAnswers.dequeue();
}

QString ScriptedDialogHost::OpenFileName(const QString& title, const QString& startPath,
                                         const QString& filter) {
    Q_UNUSED(filter);
    // File dialogs log their start path in the Text field.
    ShownDialogs.append(
        {QStringLiteral("file"), startPath, title, Icon::None, Buttons::OKCancel, std::nullopt});
    // An empty QString is the cancelled answer.
    return FileAnswers.isEmpty() ? QString() : FileAnswers.dequeue();
}

QString ScriptedDialogHost::SaveFileName(const QString& title, const QString& startPath,
                                         const QString& filter) {
    Q_UNUSED(filter);
    ShownDialogs.append(
        {QStringLiteral("save"), startPath, title, Icon::None, Buttons::OKCancel, std::nullopt});
    return SaveAnswers.isEmpty() ? QString() : SaveAnswers.dequeue();
}

std::optional<QString> ScriptedDialogHost::PasswordBox(const QString& prompt, const QString& title) {
    ShownDialogs.append(
        {QStringLiteral("password"), prompt, title, Icon::None, Buttons::OKCancel, std::nullopt});
    if (PasswordAnswers.isEmpty())
        return std::nullopt;
    return PasswordAnswers.dequeue();
}

void ScriptedDialogHost::SetBusy(bool busy) {
    // Not clamped: BusyDepth returns to 0 after balanced on/off pairs and goes negative on an
    // extra off, while BusyCalls counts every call in either direction.
    BusyDepth += busy ? 1 : -1;
    ++BusyCalls;
}

QList<ScriptedDialogHost::Shown> ScriptedDialogHost::Messages() const {
    QList<Shown> messages;
    for (const Shown& shown : ShownDialogs)
        if (shown.Kind == QLatin1String("message"))
            messages.append(shown);
    return messages;
}

QStringList ScriptedDialogHost::MessageTexts() const {
    QStringList texts;
    for (const Shown& shown : Messages())
        texts.append(shown.Text);
    return texts;
}
