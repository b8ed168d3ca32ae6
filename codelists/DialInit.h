#pragma once

#include "codelists/DialSource.h"

#include <QString>
#include <QtGlobal>

class ApplicationServices;
class DialChangeListener;
struct ErrorInfo;

// How a code list of either kind is made ready: as the master of list number
// n, which reads the list's catalogue entries and loads its items on a
// connection of its own, or as a record's copy of a ready master, which shares
// the master's connection and items. Both kinds take the same steps, stop at
// the same checks and tell the user of a failure in the same words; a kind
// says what it reads of the catalogue, what it lets go of and what it sets up
// on the items.
class DialInit {
protected:
    // The status values both kinds of list have.
    static constexpr qint32 Created = 0;
    static constexpr qint32 Initialising = 1;
    static constexpr qint32 Ready = -1;

    ~DialInit() = default;

    // Builds the master of list number (1 to the catalogue count); a list built
    // before keeps its number, and its application unless given another.
    bool InitMaster(ApplicationServices* application, qint32 number);
    // Makes this list a copy of a ready master for a record.
    bool InitCopyOf(const DialInit* master, DialChangeListener* record);

    qint32 id_ = 0;
    QString name_;
    QString sourceSQL_;
    qint32 status_ = Created;
    DialChangeListener* parentRecord_ = nullptr;
    DialSource source_;

private:
    // Reads the list's entries for number id_: at least name_ and sourceSQL_.
    virtual void ReadCatalogue() = 0;
    // Lets go of the items and of all the list made on them.
    virtual void Close() = 0;
    // Sets the list up on the items it has just loaded or shared.
    virtual void TakeItems() {}
    // Leaves the list failed and tells the user why.
    virtual void FailInit(const ErrorInfo& error, const QString& text) = 0;

    bool TakeApplication(ApplicationServices* application);
    bool TakeNumber(qint32 number);
};
