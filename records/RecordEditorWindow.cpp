/*
 * Keeps the installed editor-window factory in a function-local static, so Create returns nullptr
 * until InstallFactory sets a non-empty one.
 */
#include "records/RecordEditorWindow.h"

namespace {
RecordEditorWindow::Factory& InstalledFactory() {
    static RecordEditorWindow::Factory factory;
    return factory;
}
} // namespace

void RecordEditorWindow::InstallFactory(Factory factory) {
    InstalledFactory() = std::move(factory);
}

RecordEditorWindow* RecordEditorWindow::Create() {
    return InstalledFactory() ? InstalledFactory()() : nullptr;
}
