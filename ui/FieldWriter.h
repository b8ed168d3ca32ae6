#pragma once

#include "db/Recordset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

// The binding of one element to one column of a record set's current row, for
// the bound text boxes and date pickers: reads the stored value, writes the
// edited one, remembers a value the column refused and tells the user about it
// naming the field by its label.
class FieldWriter : public QObject {
    Q_OBJECT

public:
    enum class Result { Written, Refused, Invalid, Unbound };

    FieldWriter(QWidget* element, QString field);

    void setSource(Recordset* source);
    Recordset* Source() const { return source_; }
    QString Field() const { return field_; }
    // The name the user knows the field by (its label, without the leader).
    void setCaption(const QString& caption) { caption_ = caption; }

    // The value of the column in the current row; Null when there is none.
    QVariant StoredValue() const;
    // Writes a value the user entered. Written: the row holds it. Refused: the
    // record refused any change (the element must show the stored value
    // again). Invalid: the column cannot hold it; the element keeps it and the
    // row keeps what it had. Unbound: nothing to write to.
    Result Write(const QVariant& value);
    // Whether the last value entered was refused by the column.
    bool HasInvalidValue() const { return invalid_; }
    void Forget() { invalid_ = false; }
    // Tells the user about the refused value (once per value unless asked
    // again); false when there is one.
    bool ReportInvalid(bool again);

    // Called with the reason of a row change that may have changed the value
    // under the element (a cancel): the element shows the stored value again.
    std::function<void()> Refresh;

private:
    void source_RecordChangeComplete(qint32 reason);

    QWidget* element_;
    QString field_;
    QString caption_;
    QPointer<Recordset> source_;
    QMetaObject::Connection connection_;
    bool invalid_ = false;
    bool reported_ = false;
    bool writing_ = false;
    QString invalidText_;
    QString reason_;
};
