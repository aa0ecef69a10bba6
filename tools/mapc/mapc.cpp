// mapc: compiles a level source into the game's level file and refuses any
// level that is not sound, or only lists the faults of level sources.
//   mapc IN.txt OUT.bin [LEGEND.txt]
//   mapc -check [-legend LEGEND.txt] IN.txt...
// The shared legend defaults to legend.txt beside IN.txt. A level named
// kwelt300 is the title scenery (no hero start); every other is played.
// Faults of the fairness rules refuse too unless FAIRNESS_RULES_REFUSE is
// off; -check lists every fault, one a line, and exits with 1 when there is any.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/levelcompile.h"
#include "common/levelfaults.h"

namespace {

int fail(const std::string& in, const std::string& message) {
    std::fprintf(stderr, "mapc: %s: %s\n", in.c_str(), message.c_str());
    return 1;
}

bool readText(const std::string& path, std::string* text) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Reads the legend and compiles the source; on failure prints why.
bool compileSource(const std::string& in, const std::string& legendPath, std::vector<uint8_t>* file) {
    std::string legendText;
    if (!readText(legendPath, &legendText)) return fail(in, "cannot read the legend " + legendPath) == 0;
    Legend legend = emptyLegend();
    std::string why;
    if (!parseLegend(legendText, &legend, &why)) return fail(legendPath, why) == 0;
    std::string source;
    if (!readText(in, &source)) return fail(in, "cannot read the level source") == 0;
    if (!compileLevel(source, legend, file, &why)) return fail(in, why) == 0;
    return true;
}

int checkOnly(int argc, char** argv) {
    std::string legendPath;
    int first = 2;
    if (argc > 3 && std::strcmp(argv[2], "-legend") == 0) {
        legendPath = argv[3];
        first = 4;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: mapc -check [-legend LEGEND.txt] IN.txt...\n");
        return 1;
    }
    int status = 0;
    for (int i = first; i < argc; i++) {
        const std::string in = argv[i];
        std::vector<uint8_t> file;
        if (!compileSource(in, legendPath.empty() ? folderOf(in) + "/legend.txt" : legendPath, &file)) {
            status = 1;
            continue;
        }
        for (const LevelFault& fault : listLevelFaults(file, roleOfLevel(in))) {
            std::printf("%s: %s\n", in.c_str(), describeFault(fault).c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "-check") == 0) return checkOnly(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: mapc IN.txt OUT.bin [LEGEND.txt]\n       mapc -check [-legend LEGEND.txt] IN.txt...\n");
        return 1;
    }
    const std::string in = argv[1];
    const std::string out = argv[2];
    std::vector<uint8_t> file;
    if (!compileSource(in, argc == 4 ? argv[3] : folderOf(in) + "/legend.txt", &file)) return 1;
    bool refused = false;
    for (const LevelFault& fault : listLevelFaults(file, roleOfLevel(in))) {
        if (faultRefuses(fault)) {
            fail(in, describeFault(fault));
            refused = true;
        } else {
            std::fprintf(stderr, "mapc: warning: %s: %s\n", in.c_str(), describeFault(fault).c_str());
        }
    }
    if (refused) return 1;
    if (!writeFile(out, file)) return fail(in, "cannot write " + out);
    return 0;
}
