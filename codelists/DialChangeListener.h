#pragma once

class ACDial;

// What a code-list copy needs of the record that owns it: to be told when the
// user changed the copy's value, so that the record can mark itself changed.
// The record object implements it; the copy keeps a plain pointer to it, and
// the record detaches its copies (ACDial::DetachRecord) when it closes.
class DialChangeListener {
public:
    virtual void NotifyDialChange(ACDial* dial) = 0;

protected:
    ~DialChangeListener() = default;
};
