#pragma once

#include "db/RowStore.h"

// A row as it stood before it was written, to be put back should the
// transaction it was written in roll back: it then counts as unwritten
// again, with every value that differs from what is stored pending (values
// written later in the same transaction included).
class UnwrittenRow {
public:
    explicit UnwrittenRow(const RowPtr& row);

    const RowPtr& Written() const { return written_; }
    void PutBack() const;

private:
    RowPtr written_;
    QList<QVariant> original_;
    QBitArray dirty_;
    Row::Status state_ = Row::Unchanged;
};
