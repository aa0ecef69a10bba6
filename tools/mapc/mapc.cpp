// mapc: compiles a level source into the game's level file and refuses any
// level that is not sound.
//   mapc IN.txt OUT.bin [LEGEND.txt]
// The shared legend defaults to legend.txt beside IN.txt. A level named
// kwelt300 is the title scenery (no hero start); every other is played.
#include <cstdio>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/levelcompile.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: mapc IN.txt OUT.bin [LEGEND.txt]\n");
        return 1;
    }
    const std::string in = argv[1];
    const std::string out = argv[2];
    const std::string legendPath = argc == 4 ? argv[3] : folderOf(in) + "/legend.txt";

    std::string legendText;
    if (!readText(legendPath, &legendText)) return fail(in, "cannot read the legend " + legendPath);
    Legend legend = emptyLegend();
    std::string why;
    if (!parseLegend(legendText, &legend, &why)) return fail(legendPath, why);

    std::string source;
    if (!readText(in, &source)) return fail(in, "cannot read the level source");
    std::vector<uint8_t> file;
    if (!compileLevel(source, legend, &file, &why)) return fail(in, why);
    const std::string fault = checkLevel(file, roleOfLevel(in));
    if (!fault.empty()) return fail(in, fault);
    if (!writeFile(out, file)) return fail(in, "cannot write " + out);
    return 0;
}
