#pragma once

class ACDial;
class Connection;

// What a code-list copy needs of the record that owns it: to be told when the
// user changed the copy's value, so that the record can mark itself changed,
// and the connection the record saves through. The record object implements
// it; the copy keeps a plain pointer to it, and the record detaches its copies
// (ACDial::DetachRecord) when it closes.
class DialChangeListener {
public:
    virtual void NotifyDialChange(ACDial* dial) = 0;
    // The connection a copy writes its association rows through, so that they
    // belong to the record's save (one transaction); null for the list's own.
    virtual Connection* RecordConnection() const { return nullptr; }

protected:
    ~DialChangeListener() = default;
};
