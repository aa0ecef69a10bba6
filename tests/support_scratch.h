// Scratch files for tests: a fresh folder per test under the test run folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Creates (emptied) the folder "scratch-<name>" in the working directory and
// returns its path.
std::string scratchDir(const std::string& name);

// Runs a shell command and returns its exit status (-1 when it did not exit
// normally); standard output is appended to *out when out is not null.
int runCommand(const std::string& command, std::string* out);

// The absolute, resolved form of `path`; `path` itself when it cannot be resolved.
std::string absolute(const std::string& path);

// Whether anything (file, folder, link target) stands at `path`.
bool exists(const std::string& path);
