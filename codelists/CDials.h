#pragma once

#include <QObject>

class CApplication;

// The application's set of master code lists.
class CDials : public QObject {
    Q_OBJECT

public:
    bool Init(CApplication* application);
    qint32 Count() const { return 0; }

private:
    CApplication* application_ = nullptr;
};
