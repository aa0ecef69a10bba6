#include "support_paths.h"

std::string buildDir() { return KWELT3_BUILD_DIR; }
std::string sourceDir() { return KWELT3_SOURCE_DIR; }
std::string builtProgram(const char* name) { return std::string(KWELT3_BUILD_DIR) + "/" + name; }
