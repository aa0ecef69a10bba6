/*
 * Reports a fatal error and exits, unless an installed trap takes control first.
 */
#include "app/debug.h"

#include <cstdio>
#include <cstdlib>

ErrorTrap errorTrap = nullptr;

void error(const char* message, const char* detail)
{
    // A trap that returns falls through to the usual print and exit.
    if (errorTrap != nullptr)
        errorTrap(message, detail);
    if (detail != nullptr && detail[0] != '\0')
        std::fprintf(stderr, "%s: %s\n", message, detail);
    else
        std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    std::exit(1);
}
