// Every test process works in a folder of its own under the test run folder,
// named after its executable and test filter, so tests that ctest runs in
// parallel never share scratch files (and a death test's child, started with
// the same filter, lands in its parent's folder). It also keeps SDL on its
// dummy video and sound drivers, and points the per-user folder of the game's
// own files into that folder, so neither the tests nor the programs they
// start ever touch the real home folder.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string commandLineFilter()
{
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (f == nullptr)
        return "all";
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        all.append(buf, n);
    std::fclose(f);
    std::string exe, filter = "all";
    size_t at = 0;
    for (int i = 0; at < all.size(); i++) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos)
            end = all.size();
        std::string arg = all.substr(at, end - at);
        if (i == 0)
            exe = arg.substr(arg.find_last_of('/') + 1);
        else if (arg.rfind("--gtest_filter=", 0) == 0)
            filter = arg.substr(15);
        at = end + 1;
    }
    std::string name = exe + "-" + filter;
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            c = '_';
    return name.substr(0, 200);
}

struct OwnFolder {
    OwnFolder()
    {
        // Tests never open a real window or sound card, however they are started;
        // a caller's explicit choice still wins.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string dir = "run-" + commandLineFilter();
        mkdir(dir.c_str(), 0755);
        if (chdir(dir.c_str()) != 0)
            std::perror(dir.c_str());
        char here[PATH_MAX];
        if (getcwd(here, sizeof here) != nullptr)
            setenv("XDG_CONFIG_HOME", (std::string(here) + "/config").c_str(), 1);
    }
};

const OwnFolder ownFolder;

}  // namespace
