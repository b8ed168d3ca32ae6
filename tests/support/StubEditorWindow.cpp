/*
 * For a Scope's lifetime, installs a factory that makes stub windows deleted on close, each only
 * tracking whether it shows a record.
 */
#include "support/StubEditorWindow.h"

StubEditorWindow::Scope::Scope() {
    RecordEditorWindow::InstallFactory([] {
        auto* window = new StubEditorWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

StubEditorWindow::Scope::~Scope() {
    RecordEditorWindow::InstallFactory({});
}

void StubEditorWindow::ShowRecord(CDataFile* record) {
    showing_ = record != nullptr;
    show();
}

void StubEditorWindow::Unload() {
    showing_ = false;
    close();
}
