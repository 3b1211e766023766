/*
 * Keeps a replaceable exit function. By default it flushes all C streams and calls std::exit, and
 * exitProcess calls whichever function is installed.
 */
#include "platform/processexit.h"

#include <cstdio>
#include <cstdlib>

namespace processExit {
namespace {
ExitFunction& exitFunction()
{
    static ExitFunction function = [](int status) {
        std::fflush(nullptr);
        std::exit(status);
    };
    return function;
}
}

void setExitFunction(ExitFunction function)
{
    exitFunction() = std::move(function);
}

void exitProcess(int status)
{
    exitFunction()(status);
}
}
