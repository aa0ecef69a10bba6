#include "app/debug.h"

#include <cstdio>
#include <cstdlib>

void error(const char* message, const char* detail)
{
    if (detail != nullptr && detail[0] != '\0')
        std::fprintf(stderr, "%s: %s\n", message, detail);
    else
        std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    std::exit(1);
}
