#pragma once

#include "ui/BoundEditor.h"

#include <QDateEdit>

// A date picker with a drop-down calendar bound to a date column. An empty
// (Null) column shows an empty box and stays Null until the user picks a date;
// Delete or Backspace over the whole date empties it again. Dates run from
// 1.1.1601 to 31.12.9999.
class BoundDateEdit : public BoundEditor<QDateEdit> {
    Q_OBJECT

public:
    static inline const QDate FirstDate{1601, 1, 1};
    static inline const QDate LastDate{9999, 12, 31};

    BoundDateEdit(const QString& field, const QString& caption, QWidget* parent = nullptr);

    void Refresh() override;
    bool HasRefusedValue() const override;
    // Whether the box shows no date.
    bool IsNull() const;
    // Sets the date as the user would (an invalid date empties the box).
    void EnterDate(const QDate& date);

protected:
    bool WriteAgain() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Edited(const QDate& date);
    void ShowDate(const QVariant& value);

    bool showing_ = false;
};
