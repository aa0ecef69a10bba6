// mapview: draws a whole level into one BMP for review.
//   mapview LEVEL.bin BLOCKS.bmp OUT.bmp [BACK.bmp]
// The backdrop is BACK tiled from the left, or a flat sky colour; then the
// blocks behind the actors, the platforms, monsters and hero start at their
// markers, and the blocks in front.
#include <cstdio>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/levelrender.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "mapview: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: mapview LEVEL.bin BLOCKS.bmp OUT.bmp [BACK.bmp]\n");
        return 1;
    }
    std::vector<uint8_t> level;
    if (!readFile(argv[1], level)) return fail(std::string("cannot read ") + argv[1]);
    std::string why;
    Picture sheet;
    if (!loadPicture(argv[2], &sheet, &why)) return fail(why);
    Picture back;
    if (argc == 5 && !loadPicture(argv[4], &back, &why)) return fail(why);
    Picture out;
    if (!renderLevel(level, sheet, back, &out, &why)) return fail(std::string(argv[1]) + ": " + why);
    if (!writeBMP24(argv[3], out.w, out.h, out.pixels)) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
