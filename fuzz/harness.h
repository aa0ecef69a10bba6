// Fuzz harnesses: one function per reader of outside data, each taking one
// input the way the game would meet it (an archive file, a level file, a
// module inside the music archive) and returning whether the reader accepted
// or refused it. A fatal refusal through error() counts as a refusal, not a
// crash. A broken promise of the reader (a size that does not match, a map
// whose tables disagree) aborts, so that the fuzzer reports it.
//
// The libFuzzer programs (fuzz/entry.cpp, built with KWELT3_FUZZ) and the
// corpus test of the ordinary suite call these same functions.
//
// Adding a reader: a function below,
// its entry in fuzzTargets, its name in KWELT3_FUZZ_TARGETS (CMakeLists.txt)
// and fuzz/corpus/<name>/ with "ok-" and "bad-" seeds; test_corpus fails
// until all four agree.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int FUZZ_ACCEPTED = 0;  // the reader took the input
constexpr int FUZZ_REFUSED = 1;   // the reader refused it (returned failure or called error())

using FuzzReader = int (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;   // program "fuzz_<name>", corpus folder fuzz/corpus/<name>
    FuzzReader reader;
};

// Every target; the corpus test replays fuzz/corpus/<name>/* for each one.
extern const FuzzTarget fuzzTargets[];
extern const int fuzzTargetCount;

int fuzzArchive(const uint8_t* data, size_t size);  // a whole archive file: directory, then every entry
int fuzzLevel(const uint8_t* data, size_t size);    // a level file: fresh starts and checkpoint restarts
int fuzzModule(const uint8_t* data, size_t size);   // a module, packed into the music archive, then played
int fuzzConfig(const uint8_t* data, size_t size);   // a configuration file, read, then written and read back
int fuzzHiscores(const uint8_t* data, size_t size); // a hiscore file, read, then a new score entered
int fuzzProgress(const uint8_t* data, size_t size); // a saved-progress file
int fuzzReplay(const uint8_t* data, size_t size);   // a replay file, read, then written and read back

// Runs body(arg) with error() trapped. True when body returned, false when it
// ended in error(). body must own nothing that needs releasing when error()
// cuts it short (the game's readers free their buffers before calling it).
bool runTrapped(void (*body)(void* arg), void* arg);

// The message of the last trapped error(), "" before the first.
const char* lastTrappedError();

// Reports a broken invariant on standard error and aborts.
[[noreturn]] void fuzzFail(const char* target, const char* what);

// Writes bytes to a file named after this process and `suffix` in the
// working directory and returns its path (valid until the next call).
const char* fuzzScratchFile(const char* suffix, const uint8_t* data, size_t size);
