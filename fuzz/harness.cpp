/*
 * Lists the fuzz targets, writes each input to a scratch file, and turns error() into a
 * recoverable refusal: runTrapped installs trap as errorTrap and sets a jump point, and trap
 * records the message and longjmps back to that point.
 */
#include "harness.h"

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/debug.h"

// Entry.cpp picks a target by comparing names in this order, so with a repeated name the first
// entry wins.
const FuzzTarget fuzzTargets[] = {
    {"archive", fuzzArchive},
    {"level", fuzzLevel},
    {"module", fuzzModule},
    {"config", fuzzConfig},
    {"hiscores", fuzzHiscores},
    {"progress", fuzzProgress},
    {"replay", fuzzReplay},
};
const int fuzzTargetCount = static_cast<int>(sizeof(fuzzTargets) / sizeof(fuzzTargets[0]));

namespace {

std::jmp_buf trapJump;
bool trapArmed = false;
char trapMessage[256] = "";

void trap(const char* message, const char* detail)
{
    std::snprintf(trapMessage, sizeof trapMessage, "%s%s%s", message != nullptr ? message : "",
                  detail != nullptr && detail[0] != '\0' ? ": " : "",
                  detail != nullptr ? detail : "");
    // When unarmed, the trap returns, and error() then prints and exits as usual.
    if (trapArmed)
        std::longjmp(trapJump, 1);
}

}  // namespace

bool runTrapped(void (*body)(void* arg), void* arg)
{
    ErrorTrap saved = errorTrap;
    errorTrap = trap;
    trapArmed = true;
    // volatile: read after a longjmp back into this frame.
    volatile bool finished = false;
    // setjmp gives 0 on the direct call and 1 after trap's longjmp, which skips setting finished.
    if (setjmp(trapJump) == 0) {
        body(arg);
        finished = true;
    }
    // Both paths restore the previous trap here, so an error() after body is not caught by this
    // call.
    trapArmed = false;
    errorTrap = saved;
    return finished;
}

const char* lastTrappedError() { return trapMessage; }

void fuzzFail(const char* target, const char* what)
{
    std::fprintf(stderr, "fuzz_%s: %s\n", target, what);
    std::fflush(stderr);
    std::abort();
}

const char* fuzzScratchFile(const char* suffix, const uint8_t* data, size_t size)
{
    static char path[128];
    std::snprintf(path, sizeof path, "fuzz-input-%ld%s", static_cast<long>(getpid()), suffix);
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
        fuzzFail("harness", "cannot write the scratch file");
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        fuzzFail("harness", "cannot write the scratch file");
    if (std::fclose(f) != 0)
        fuzzFail("harness", "cannot write the scratch file");
    return path;
}
