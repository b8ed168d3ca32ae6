#pragma once

#include <QString>

class Recordset;

// A section-page element that shows and edits one column of a record set's
// current row. It writes into the row as the user edits; a value the column
// cannot hold is not written but kept in the element until it is corrected.
class BoundField {
public:
    virtual ~BoundField() = default;

    virtual void setDataSource(Recordset* source) = 0;
    virtual Recordset* DataSource() const = 0;
    virtual QString DataField() const = 0;
    // Shows the row's stored value again, dropping anything not written.
    virtual void Refresh() = 0;
    // Makes sure what the element shows is in the row; when it cannot be
    // (the column refuses it) tells the user which field is wrong and returns
    // false, keeping the text for correction.
    virtual bool CommitEdit() = 0;
    // Whether the element shows a value that the row does not hold.
    virtual bool HasRefusedValue() const = 0;
};
