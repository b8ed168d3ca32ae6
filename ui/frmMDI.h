#pragma once

#include <QMainWindow>
#include <memory>

class CApplication;

// The main window. It holds the application for the rest of the run.
class frmMDI : public QMainWindow {
    Q_OBJECT

public:
    // Opens the main window for the application without blocking.
    static frmMDI* ShowMDI(std::shared_ptr<CApplication> application);

    // The open main window, if any.
    static frmMDI* Instance();

    ~frmMDI() override;

private slots:
    void moApplication_LogChange(bool LogInNow);

private:
    explicit frmMDI(std::shared_ptr<CApplication> application);
    void UpdateTitle();

    std::shared_ptr<CApplication> application_;
};
