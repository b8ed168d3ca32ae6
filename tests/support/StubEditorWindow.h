#pragma once

#include "records/RecordEditorWindow.h"

// An editor window that only remembers that it shows a record, for tests of
// the record subsystem without the editor. Installs its factory for its lifetime.
class StubEditorWindow : public RecordEditorWindow {
public:
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    void ShowRecord(CDataFile* record) override;
    bool IsShowing() const override { return showing_; }
    void Unload() override;

private:
    bool showing_ = false;
};
