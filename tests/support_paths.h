// Paths the tests need: the build tree (generated data, built programs) and
// the source tree (assets). Tests run with the working directory set to a
// scratch folder inside the build tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string buildDir();
std::string sourceDir();
std::string builtProgram(const char* name);  // path of a program built in the build tree

// Every byte of the file at `path`; empty when it cannot be read.
std::vector<uint8_t> fileBytes(const std::string& path);
