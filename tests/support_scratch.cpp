/*
 * Shell and filesystem helpers for tests: an emptied scratch folder, a command run with its output
 * captured, and paths resolved or tested.
 */
#include "support_scratch.h"

#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

std::string scratchDir(const std::string& name)
{
    std::string dir = "scratch-" + name;
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        return ".";
    return dir;
}

int runCommand(const std::string& command, std::string* out)
{
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return -1;
    char buf[4096];
    size_t n;
    // The pipe is drained before pclose so the child is not left blocked writing into a full pipe.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        if (out != nullptr)
            out->append(buf, n);
    int status = pclose(p);
    // Death by a signal also yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string absolute(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : path;
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
