#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <memory>

class ACDial;
class CDialCheck;
class CDialOption;
class QFont;
class QString;

// The code list a picker shows, and the list's events that make the picker
// show it again, passed on as signals of its own: the picker connects to them
// once, whatever list it is given later. Binding another list (or none), or
// the binding's end with its picker, stops the events of the one before.
class PickerBinding : public QObject {
    Q_OBJECT

public:
    // The room an item takes besides its text: the check box or option button
    // before it.
    static constexpr qint32 ItemPadding = 315;

    // The width in twips of an item with that text in the picker's font.
    static qint32 ItemWidth(const QFont& font, const QString& description);

    void setDial(std::shared_ptr<ACDial> dial);
    const std::shared_ptr<ACDial>& Dial() const { return dial_; }
    // The bound list's kind (ACDial::MultiChoice or SingleChoice); 0 for none.
    qint32 Kind() const;
    // The bound list as a multi-choice or a single-choice list; null when it
    // is not one.
    CDialCheck* Checks() const;
    CDialOption* Options() const;

signals:
    // The multi-choice list saved or dropped its edited marks.
    void ChecksChanged();
    // The single-choice list took a pick.
    void OptionPicked();
    // The single-choice list saved or went back to its stored choice.
    void OptionChanged();

private:
    void StopFollowing();
    void FollowChecks();
    void FollowOptions();

    std::shared_ptr<ACDial> dial_;
    QPointer<CDialCheck> checks_;
    QPointer<CDialOption> options_;
};
