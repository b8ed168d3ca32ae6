#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failure to read an old catalogue file; the text is shown to the user as
// it stands.
class SourceError : public std::exception {
public:
    enum class Kind {
        Unreadable,
        Password, // the file needs another database password
    };

    explicit SourceError(const QString& text, Kind kind = Kind::Unreadable)
        : text_(text), what_(text.toUtf8()), kind_(kind) {}

    QString Text() const { return text_; }
    bool IsPasswordRefusal() const { return kind_ == Kind::Password; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString text_;
    QByteArray what_;
    Kind kind_;
};
