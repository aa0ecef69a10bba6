/*
 * Returns paths fixed when the tests were built and reads whole files, yielding an empty vector
 * when readFile fails.
 */
#include "support_paths.h"

#include "common/filewriters.h"

std::string buildDir() { return KWELT3_BUILD_DIR; }
std::string sourceDir() { return KWELT3_SOURCE_DIR; }
std::string builtProgram(const char* name) { return std::string(KWELT3_BUILD_DIR) + "/" + name; }

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    readFile(path, bytes);
    return bytes;
}
