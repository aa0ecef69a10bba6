#include "support_paths.h"

#include <cstdio>

std::string buildDir() { return KWELT3_BUILD_DIR; }
std::string sourceDir() { return KWELT3_SOURCE_DIR; }
std::string builtProgram(const char* name) { return std::string(KWELT3_BUILD_DIR) + "/" + name; }

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}
