#pragma once

// The program's entry procedure: starts the application and opens what start-up
// calls for. Returns once the first dialogs are done; the main window, if any
// opened, keeps the application alive afterwards.
namespace mMain {
void Main();
}
