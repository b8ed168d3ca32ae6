#pragma once

#include <QObject>

class CApplication;

// The record manager: opens, creates and finds records for the logged-in user.
class CDataFiles : public QObject {
    Q_OBJECT

public:
    bool Init(CApplication* application);

private:
    CApplication* application_ = nullptr;
};
