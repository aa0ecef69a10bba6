// modwrite: turns a text score into a 4-channel ProTracker module.
//   modwrite SCORE.txt OUT.mod
// The score format (instruments synthesised like the sound effects, patterns
// of 64 rows by 4 channels, an order list) is described in
// assets/music/README.md; assets/music/example.txt is a small complete score.
#include <cstdio>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/modwriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: modwrite SCORE.txt OUT.mod\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!readFile(argv[1], bytes)) {
        std::fprintf(stderr, "modwrite: cannot read %s\n", argv[1]);
        return 1;
    }
    ModSong song;
    std::string why;
    std::vector<uint8_t> module;
    if (!parseScore(std::string(bytes.begin(), bytes.end()), song, &why) || !encodeMOD(song, module, &why)) {
        std::fprintf(stderr, "modwrite: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    if (!writeFile(argv[2], module)) {
        std::fprintf(stderr, "modwrite: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
