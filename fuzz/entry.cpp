// The libFuzzer entry point of one target, named by KWELT3_FUZZ_TARGET.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "harness.h"

namespace {

FuzzReader findReader()
{
    for (int i = 0; i < fuzzTargetCount; i++)
        if (std::strcmp(fuzzTargets[i].name, KWELT3_FUZZ_TARGET) == 0)
            return fuzzTargets[i].reader;
    std::fprintf(stderr, "no fuzz harness named %s\n", KWELT3_FUZZ_TARGET);
    std::abort();
}

const FuzzReader reader = findReader();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    reader(data, size);
    return 0;
}
