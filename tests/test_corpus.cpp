// The fuzz corpora replayed through their readers, so that every case a
// fuzzer ever found stays fixed without a fuzzing engine. A file named
// "ok-*" must be accepted and "bad-*" refused (a fatal refusal counts); under
// the sanitizer build any bad memory access in a reader fails the run.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/debug.h"
#include "harness.h"
#include "support_paths.h"

namespace {

std::string corpusDir(const std::string& target) { return sourceDir() + "/fuzz/corpus/" + target; }

std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> builtTargets()
{
    std::vector<std::string> names;
    std::string all = KWELT3_FUZZ_TARGETS;
    size_t at = 0;
    while (at <= all.size()) {
        size_t end = all.find(',', at);
        if (end == std::string::npos)
            end = all.size();
        if (end > at)
            names.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

void noBody(void*) {}
void refuseBody(void*) { error("Refused", "on purpose"); }

}  // namespace

TEST(Corpus, EveryTargetHasAHarnessAndSeedsOfBothKinds)
{
    std::set<std::string> harnesses;
    for (int i = 0; i < fuzzTargetCount; i++)
        harnesses.insert(fuzzTargets[i].name);
    const std::vector<std::string> built = builtTargets();
    EXPECT_EQ(std::set<std::string>(built.begin(), built.end()), harnesses)
        << "the fuzz programs of the build and the harness table differ";
    for (const std::string& target : harnesses) {
        int ok = 0, bad = 0;
        for (const std::string& name : filesIn(corpusDir(target))) {
            if (name.rfind("ok-", 0) == 0)
                ok++;
            else if (name.rfind("bad-", 0) == 0)
                bad++;
            else
                ADD_FAILURE() << target << "/" << name << ": corpus names start with ok- or bad-";
        }
        EXPECT_GT(ok, 0) << target;
        EXPECT_GT(bad, 0) << target;
    }
    for (const std::string& folder : filesIn(sourceDir() + "/fuzz/corpus"))
        EXPECT_TRUE(harnesses.count(folder)) << "corpus folder without a harness: " << folder;
}

// The trap is what keeps a fuzzer alive through a fatal refusal; without it
// the corpus replay would end at the first bad file.
TEST(Corpus, TrappedErrorReturnsAndReleasesTheTrap)
{
    EXPECT_TRUE(runTrapped(noBody, nullptr));
    EXPECT_FALSE(runTrapped(refuseBody, nullptr));
    EXPECT_STREQ(lastTrappedError(), "Refused: on purpose");
    EXPECT_EQ(errorTrap, nullptr);
    EXPECT_EXIT(error("Fatal", "after the trap"), ::testing::ExitedWithCode(1), "Fatal: after the trap");
}

TEST(Corpus, EveryFileGetsTheAnswerItsNameSays)
{
    for (int i = 0; i < fuzzTargetCount; i++) {
        const FuzzTarget& target = fuzzTargets[i];
        for (const std::string& name : filesIn(corpusDir(target.name))) {
            const std::vector<uint8_t> bytes = fileBytes(corpusDir(target.name) + "/" + name);
            const int answer = target.reader(bytes.data(), bytes.size());
            const int expected = name.rfind("ok-", 0) == 0 ? FUZZ_ACCEPTED : FUZZ_REFUSED;
            EXPECT_EQ(answer, expected) << target.name << "/" << name;
        }
    }
}
