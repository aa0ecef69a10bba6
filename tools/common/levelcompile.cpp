/*
 * Turns a level's fault list into a build verdict: the first refusing fault, described, or an
 * empty string. It also picks a level's role from its file name.
 */
#include "common/levelcompile.h"

#include "common/levelfaults.h"

namespace {

constexpr const char* TITLE_LEVEL = "kwelt300";

}  // namespace

std::string checkLevel(const std::vector<uint8_t>& file, LevelRole role) {
    for (const LevelFault& fault : listLevelFaults(file, role))
        if (faultRefuses(fault)) return describeFault(fault);
    return "";
}

LevelRole roleOfLevel(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The first dot ends the name, not the last, so "kwelt300.old.map" still counts as the title
    // scenery.
    size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    return base == TITLE_LEVEL ? LevelRole::Title : LevelRole::Played;
}
