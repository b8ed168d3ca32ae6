#pragma once

#include <QString>
#include <QtGlobal>

// What a record needs of any code list, whatever its kind: save, cancel and
// remove the record's choices. Implemented by the single- and multi-choice lists.
class ACDial {
public:
    static constexpr qint32 MultiChoice = 1000;
    static constexpr qint32 SingleChoice = 2000;

    virtual ~ACDial() = default;

    virtual qint32 TypeObject() const = 0;
    virtual QString Name() const = 0;
    // Whether anything is chosen for the bound record.
    virtual bool IsSelect() const = 0;
    // Drops the unsaved choices and goes back to the stored ones.
    virtual void CancelUpdate() = 0;
    // Writes the choices to the catalogue; true on success.
    virtual bool Update() = 0;
    // Removes the stored choices of the record.
    virtual bool Remove(qint32& ID) = 0;
    // The record that owned this copy has closed: stop telling it of changes.
    virtual void DetachRecord() {}
};
