/*
 * Keeps a picker's code list and relays its signals. setDial drops the old list's connections,
 * casts the new list to its kind and connects that kind's signals to the binding's own.
 */
#include "codelists/PickerBinding.h"

#include "codelists/ACDial.h"
#include "codelists/CDialCheck.h"
#include "codelists/CDialOption.h"
#include "codelists/PickerItems.h"

qint32 PickerBinding::ItemWidth(const QFont& font, const QString& description) {
    return PickerItems::TextWidth(font, description) + ItemPadding;
}

void PickerBinding::setDial(std::shared_ptr<ACDial> dial) {
    // Runs while checks_ and options_ still point at the old list, before they are replaced.
    StopFollowing();
    dial_ = std::move(dial);
    // The kind picks the cast. A list whose kind does not match its class leaves both pointers
    // null, and nothing is followed.
    checks_ = Kind() == ACDial::MultiChoice ? dynamic_cast<CDialCheck*>(dial_.get()) : nullptr;
    options_ = Kind() == ACDial::SingleChoice ? dynamic_cast<CDialOption*>(dial_.get()) : nullptr;
    if (checks_)
        FollowChecks();
    if (options_)
        FollowOptions();
}

qint32 PickerBinding::Kind() const {
    return dial_ ? dial_->TypeObject() : 0;
}

CDialCheck* PickerBinding::Checks() const {
    return checks_;
}

CDialOption* PickerBinding::Options() const {
    return options_;
}

void PickerBinding::StopFollowing() {
    // Only the binding's own connections go: the record and other pickers
    // keep following the list.
    if (checks_)
        disconnect(checks_, nullptr, this, nullptr);
    if (options_)
        disconnect(options_, nullptr, this, nullptr);
}

void PickerBinding::FollowChecks() {
    connect(checks_, &CDialCheck::Change, this, &PickerBinding::ChecksChanged);
    connect(checks_, &CDialCheck::CancelChange, this, &PickerBinding::ChecksChanged);
}

void PickerBinding::FollowOptions() {
    connect(options_, &CDialOption::WillChange, this, &PickerBinding::OptionPicked);
    connect(options_, &CDialOption::Change, this, &PickerBinding::OptionChanged);
    // Saving and cancelling both lead to OptionChanged, so the picker is told in the same way
    // whether the list saved or went back.
    connect(options_, &CDialOption::CancelChange, this, &PickerBinding::OptionChanged);
}
