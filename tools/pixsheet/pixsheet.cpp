// pixsheet: turns a text pixel-art sheet into a 24-bit BMP.
//
//   pixsheet SHEET.pix OUT.bmp
//
// A sheet file is read line by line; '#' starts a comment line.
//   sheet W H          image size in pixels (required, first)
//   cell CW CH         cell size in pixels; cells are numbered row by row,
//                      W / CW to a row, starting at 0 (required before cells)
//   palette FILE       reads more lines (normally colour lines) from FILE,
//                      relative to the folder of the including file
//   color C RRGGBB     the character C paints the colour RRGGBB (hex)
//   fill C             colour of every pixel no cell paints (default '.')
//   block N [label]    the next CH lines, CW characters each, paint cell N
//   copy N M [label]   cell N is a copy of cell M (painted earlier)
//   mirror N M [label] cell N is cell M flipped left to right
//   flip N M [label]   cell N is cell M flipped top to bottom
// Every character used in a block must have a colour. Errors name the file
// and line and end with exit status 1.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/pixtext.h"

namespace {

struct Sheet {
    int width = 0, height = 0, cellW = 0, cellH = 0;
    PixPalette palette;
    char fillChar = '.';
    std::vector<uint32_t> pixels;
    std::vector<bool> painted;  // per cell
};

[[noreturn]] void fail(const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "pixsheet: %s: %s\n", where.c_str(), message.c_str());
    std::exit(1);
}

int cellCount(const Sheet& s) { return (s.width / s.cellW) * (s.height / s.cellH); }

void cellOrigin(const Sheet& s, int n, int* x, int* y)
{
    int perRow = s.width / s.cellW;
    *x = (n % perRow) * s.cellW;
    *y = (n / perRow) * s.cellH;
}

int parseCell(const Sheet& s, const std::string& where, const std::string& word)
{
    if (s.cellW <= 0)
        fail(where, "'cell' must come before any cell");
    char* end = nullptr;
    long n = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || n < 0 || n >= cellCount(s))
        fail(where, "cell number '" + word + "' out of range 0.." + std::to_string(cellCount(s) - 1));
    return static_cast<int>(n);
}

void transformCell(Sheet& s, const std::string& where, int dst, int src, int mode)
{
    if (!s.painted[src])
        fail(where, "cell " + std::to_string(src) + " is not painted yet");
    int sx, sy, dx, dy;
    cellOrigin(s, src, &sx, &sy);
    cellOrigin(s, dst, &dx, &dy);
    std::vector<uint32_t> cell(static_cast<size_t>(s.cellW) * s.cellH);
    for (int y = 0; y < s.cellH; y++)
        for (int x = 0; x < s.cellW; x++)
            cell[static_cast<size_t>(y) * s.cellW + x] = s.pixels[static_cast<size_t>(sy + y) * s.width + sx + x];
    for (int y = 0; y < s.cellH; y++) {
        for (int x = 0; x < s.cellW; x++) {
            int fx = mode == 1 ? s.cellW - 1 - x : x;
            int fy = mode == 2 ? s.cellH - 1 - y : y;
            s.pixels[static_cast<size_t>(dy + y) * s.width + dx + x] = cell[static_cast<size_t>(fy) * s.cellW + fx];
        }
    }
    s.painted[dst] = true;
}

void readFile(Sheet& s, const std::string& path, int depth)
{
    if (depth > 4)
        fail(path, "palette files nest too deeply");
    PixSource src;
    if (!pixOpen(&src, path))
        fail(path, "cannot open");
    const std::string& folder = src.folder;
    std::string cmd, where;
    std::istringstream words;
    while (pixNextCommand(&src, &cmd, &words, &where)) {
        if (cmd == "sheet" || cmd == "cell") {
            int a = 0, b = 0;
            if (!(words >> a >> b) || a <= 0 || b <= 0 || a > 4096 || b > 4096)
                fail(where, cmd + " needs two sizes from 1 to 4096");
            if (cmd == "sheet") {
                s.width = a;
                s.height = b;
            } else {
                if (s.width == 0)
                    fail(where, "'sheet' must come first");
                s.cellW = a;
                s.cellH = b;
                s.painted.assign(static_cast<size_t>(cellCount(s)), false);
            }
        } else if (cmd == "palette") {
            std::string file;
            if (!(words >> file))
                fail(where, "palette needs a file name");
            readFile(s, folder + "/" + file, depth + 1);
        } else if (cmd == "color") {
            std::string why;
            if (!pixColourLine(words, &s.palette, &why))
                fail(where, why);
        } else if (cmd == "fill") {
            std::string c;
            if (!(words >> c) || c.size() != 1)
                fail(where, "fill needs one character");
            s.fillChar = c[0];
        } else if (cmd == "block") {
            std::string word;
            words >> word;
            int n = parseCell(s, where, word);
            if (s.pixels.empty())
                fail(where, "internal: no canvas");
            int ox, oy;
            cellOrigin(s, n, &ox, &oy);
            for (int y = 0; y < s.cellH; y++) {
                std::string row, rowWhere;
                if (!pixNextRow(&src, &row, &rowWhere))
                    fail(where, "cell " + word + " ends early");
                if (static_cast<int>(row.size()) != s.cellW)
                    fail(rowWhere, "row has " + std::to_string(row.size()) + " characters, expected " +
                                       std::to_string(s.cellW));
                for (int x = 0; x < s.cellW; x++) {
                    auto ch = static_cast<unsigned char>(row[x]);
                    if (!s.palette.has[ch])
                        fail(rowWhere, std::string("no colour for '") + row[x] + "'");
                    s.pixels[static_cast<size_t>(oy + y) * s.width + ox + x] = s.palette.colour[ch];
                }
            }
            s.painted[n] = true;
        } else if (cmd == "copy" || cmd == "mirror" || cmd == "flip") {
            std::string a, b;
            words >> a >> b;
            int dst = parseCell(s, where, a);
            int src = parseCell(s, where, b);
            transformCell(s, where, dst, src, cmd == "copy" ? 0 : cmd == "mirror" ? 1 : 2);
        } else {
            fail(where, "unknown command '" + cmd + "'");
        }
        if (s.width > 0 && s.cellW > 0 && s.pixels.empty()) {
            auto ch = static_cast<unsigned char>(s.fillChar);
            if (!s.palette.has[ch])
                continue;  // the canvas is made once the fill colour is known
            s.pixels.assign(static_cast<size_t>(s.width) * s.height, s.palette.colour[ch]);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pixsheet SHEET.pix OUT.bmp\n");
        return 1;
    }
    Sheet s;
    readFile(s, argv[1], 0);
    if (s.width == 0 || s.cellW == 0)
        fail(argv[1], "needs 'sheet' and 'cell'");
    if (s.pixels.empty())
        fail(argv[1], "the fill colour has no 'color' line");
    if (!writeBMP24(argv[2], s.width, s.height, s.pixels))
        fail(argv[2], "cannot write");
    return 0;
}
