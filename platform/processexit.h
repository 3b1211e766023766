#pragma once

#include <functional>

// Ends the process. Tests replace the exit function to observe the status
// without ending the test runner.
namespace processExit {
using ExitFunction = std::function<void(int status)>;
void setExitFunction(ExitFunction function);
void exitProcess(int status);
}
