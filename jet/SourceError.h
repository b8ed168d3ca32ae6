#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failure to read an old catalogue file; the text is shown to the user as
// it stands.
class SourceError : public std::exception {
public:
    explicit SourceError(const QString& text) : text_(text), what_(text.toUtf8()) {}

    QString Text() const { return text_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString text_;
    QByteArray what_;
};
