#pragma once

#include <QString>

// Permissions do not bind root: a test that needs a file the program may not
// write runs its body again as the unprivileged user "nobody" when the tests
// run as root (as they do in CI). The body then sees what every user sees.
namespace UnprivilegedRun {

// True when the process runs as root and should hand the test over.
bool IsRoot();

// Runs this test executable as "nobody" with only the given test function
// (and data tag), with a settings folder of its own; returns its exit code and
// puts its output into output. -1 when it could not be started.
int RunTestFunction(const QString& function, const QString& dataTag, QString& output);

} // namespace UnprivilegedRun
