/*
 * Implements the dialog host with standard Qt dialogs parented to the active window. The helpers
 * translate the host's icons, button sets and answers to and from QMessageBox values. Message also
 * renames the buttons and fixes line breaks before running the box modally. The input boxes report
 * cancelling as an empty optional and the file dialogs as an empty name; SetBusy drives Qt's
 * override cursor.
 */
#include "base/QtDialogHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon ToQtIcon(DialogHost::Icon icon) {
    switch (icon) {
    case DialogHost::Icon::Information:
        return QMessageBox::Information;
    case DialogHost::Icon::Exclamation:
        return QMessageBox::Warning;
    case DialogHost::Icon::Critical:
        return QMessageBox::Critical;
    case DialogHost::Icon::Question:
        return QMessageBox::Question;
    case DialogHost::Icon::None:
        break;
    }
    // Icon::None, and any value outside the enum, gives a box without an icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(DialogHost::Buttons buttons) {
    switch (buttons) {
    case DialogHost::Buttons::OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case DialogHost::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case DialogHost::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case DialogHost::Buttons::OK:
        break;
    }
    // Buttons::OK, like any value not listed, shows a single Ok button.
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ToQtButton(DialogHost::Answer answer) {
    switch (answer) {
    case DialogHost::Answer::Yes:
        return QMessageBox::Yes;
    case DialogHost::Answer::No:
        return QMessageBox::No;
    case DialogHost::Answer::Cancel:
        return QMessageBox::Cancel;
    case DialogHost::Answer::OK:
        break;
    }
    return QMessageBox::Ok;
}

DialogHost::Answer FromQtButton(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return DialogHost::Answer::Yes;
    case QMessageBox::No:
        return DialogHost::Answer::No;
    case QMessageBox::Cancel:
        return DialogHost::Answer::Cancel;
    default:
        // Any other result, Ok included, is reported as OK.
        return DialogHost::Answer::OK;
    }
}

// The program's users have always read these captions; Qt's own Czech
// translation words Cancel differently.
void SetCzechCaptions(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {{QMessageBox::Ok, "OK"},
                                                                            {QMessageBox::Yes, "Ano"},
                                                                            {QMessageBox::No, "Ne"},
                                                                            {QMessageBox::Cancel, "Storno"}};
    // button returns null for a button the box does not contain, so only the buttons shown are
    // renamed.
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(QString::fromUtf8(caption));
}

} // namespace

DialogHost::Answer QtDialogHost::Message(const QString& text, const QString& title, Icon icon,
                                         Buttons buttons, std::optional<Answer> defaultAnswer) {
    // Qt lays lines out on "\n"; the program's messages are joined with "\r\n".
    QString shown = text;
    // Each \r\n pair becomes a single \n; text that already uses \n alone is left as it is.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(ToQtIcon(icon), title, shown, ToQtButtons(buttons), QApplication::activeWindow());
    SetCzechCaptions(box);
    // Without a given answer, the box keeps the default that Qt picks itself.
    if (defaultAnswer)
        box.setDefaultButton(ToQtButton(*defaultAnswer));
    // exec blocks until the user chooses and returns the pressed standard button.
    return FromQtButton(box.exec());
}

std::optional<QString> QtDialogHost::InputBox(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    bool accepted = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                               defaultText, &accepted);
    // The flag separates a cancelled box from an accepted empty text.
    if (!accepted)
        return std::nullopt;
    return text;
}

QString QtDialogHost::OpenFileName(const QString& title, const QString& startPath, const QString& filter) {
    // Qt returns an empty name when the dialog is cancelled, which is what the host promises.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, startPath, filter);
}

QString QtDialogHost::SaveFileName(const QString& title, const QString& startPath, const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, startPath, filter);
}

std::optional<QString> QtDialogHost::PasswordBox(const QString& prompt, const QString& title) {
    bool ok = false;
    // The password box starts empty and echoes no characters.
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Password, QString(), &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

void QtDialogHost::SetBusy(bool busy) {
    // Override cursors stack, so each SetBusy(true) needs its own SetBusy(false); BusyPointer
    // pairs them.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
