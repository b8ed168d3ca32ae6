#pragma once

#include <QtGlobal>

// The numbers of the record-set layer. They keep the values the catalogue code
// was first written against, so a stored or logged number means the same thing
// as it always did.

// Field types (Field::Type, FieldCollection::Append).
enum DataTypeEnum : qint32 {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adNumeric = 131,
    adDBDate = 133,
    adDBTimeStamp = 135,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// Cursor types. The layer reads every row when a set opens (a paged set the rows
// it has come to), so all of them can move both ways; the type is kept for the
// caller.
enum CursorTypeEnum : qint32 {
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

// Lock types: read-only sets refuse every change; pessimistic and optimistic
// sets write each row at Update or Delete; batch-optimistic sets keep changed
// rows pending until UpdateBatch.
enum LockTypeEnum : qint32 {
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

// Recordset::State and Connection::State.
enum ObjectStateEnum : qint32 {
    adStateClosed = 0,
    adStateOpen = 1,
};

// Recordset::EditMode.
enum EditModeEnum : qint32 {
    adEditNone = 0,
    adEditInProgress = 1,
    adEditAdd = 2,
};

// Why Recordset::RecordChangeComplete was raised.
enum EventReasonEnum : qint32 {
    adRsnAddNew = 1,        // AddNew made a new row (not yet saved)
    adRsnDelete = 2,        // Delete removed the current row
    adRsnUpdate = 3,        // Update saved (or, in batch mode, marked pending) the edited row
    adRsnUndoUpdate = 4,    // CancelUpdate restored an edited row
    adRsnUndoAddNew = 5,    // CancelUpdate dropped a row made by AddNew
    adRsnFirstChange = 11,  // the first field of a stored row changed: the row is now being edited
    adRsnUpdateBatch = 100, // UpdateBatch wrote every pending row
    adRsnCancelBatch = 101, // CancelBatch dropped every pending change
};
