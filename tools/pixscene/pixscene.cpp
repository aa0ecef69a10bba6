// pixscene: paints a picture from a text scene description into a 24-bit BMP.
//
//   pixscene SCENE.scene OUT.bmp
//
// Big pictures (the title logo, the playfield scenery, the story pictures, the
// maker's logo) are too large to paint pixel by pixel as text; a scene names
// shapes, dithered gradients and small pixel-art pieces in the colours of the
// game's palette instead, drawn in order, each over what came before.
//
// Lines are read one by one; '#' starts a comment line. Numbers are pixels.
//   canvas W H            picture size (required, first)
//   palette FILE          reads more lines (normally colour lines) from FILE,
//                         relative to the folder of the including file
//   color C RRGGBB        the character C paints the colour RRGGBB (hex)
//   wrap                  from here on shapes leaving the right or left edge
//                         come back in at the other, so the picture tiles
//                         seamlessly side by side
//   art NAME W H          the next H lines, W characters each, are a piece of
//                         pixel art; '.' is transparent, '#' takes the colour
//                         of a stamp's ramp. Defines, draws nothing
//   sheetart NAME FILE N  cell N of the pixsheet FILE (written there as
//                         'block N'), as an art piece: the game's own sprites
//                         appear in big pictures exactly as in play
//   include FILE          reads the lines of FILE here (shared art pieces)
//   fill PAINT            the whole canvas
//   rect X Y W H PAINT
//   ellipse CX CY RX RY PAINT
//   poly PAINT X1 Y1 X2 Y2 X3 Y3 ...     filled polygon (pixel centres inside)
//   line X1 Y1 X2 Y2 PAINT               one pixel wide
//   vgrad X Y W H C1 C2 ... Cn           top to bottom through the colours,
//                                        dithered between neighbours
//   hills PAINT BASE [AMP PERIOD PHASE]...
//                         fills every column from the curve
//                         BASE + sum AMP * sin(2 pi (x + PHASE) / PERIOD) down
//                         to the bottom; every PERIOD must divide W, so the
//                         curve meets itself where the picture repeats
//   rim PAINT BASE [AMP PERIOD PHASE]... the top pixel of the same curve only
//   paste NAME X Y [scale S] [mirror] [tint PAINT]
//                         the art piece, '.' left out, and PAINT over its
//                         pixels (a dither with '_' darkens or hazes it)
//   tile NAME X Y W H [scale S] [tint PAINT]
//                         the rectangle filled with copies of the art piece
//                         side by side from its top-left corner
//   stamp NAME X Y [scale S] [ramp CHARS] [outline C] [shadow C DX DY] [tint PAINT]
//                         the art piece as a shape: its '#' pixels are filled
//                         top to bottom through the ramp, other pixels keep
//                         their colours; the shape is ringed by an outline one
//                         art pixel wide, over a shadow offset by (DX, DY)
// PAINT is a colour character C, or C/D:N for an ordered 4 x 4 dither of C
// with N sixteenths of D (C/D alone is N = 8, a checkerboard); '_' as C or D
// leaves those pixels as they are, so k/_:12 casts a shadow of one in four.
// Errors name the file and line and end with exit status 1.
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/pixtext.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Ordered dither thresholds: a pixel takes the second colour of a mix of N
// sixteenths when N > BAYER[y & 3][x & 3]. A picture whose width is a multiple
// of 4 therefore dithers seamlessly across its repeat.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

struct Art {
    int w = 0, h = 0;
    std::string pixels;  // h rows of w characters
};

struct Paint {
    char a = '.', b = '.';
    int level = 0;  // sixteenths of b
};

struct Scene {
    int width = 0, height = 0;
    bool wrap = false;
    PixPalette palette;
    std::vector<uint32_t> pixels;
    std::map<std::string, Art> arts;
};

[[noreturn]] void fail(const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "pixscene: %s: %s\n", where.c_str(), message.c_str());
    std::exit(1);
}

int toInt(const std::string& where, const std::string& word)
{
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || v < -100000 || v > 100000)
        fail(where, "'" + word + "' is not a number");
    return static_cast<int>(v);
}

// '_' in a paint leaves the pixel as it is, so a dither with it veils what
// lies below (shade, dusk, haze).
constexpr char KEEP = '_';

char colourChar(const Scene& s, const std::string& where, char c)
{
    if (!s.palette.has[static_cast<unsigned char>(c)])
        fail(where, std::string("no colour for '") + c + "'");
    return c;
}

Paint parsePaint(const Scene& s, const std::string& where, const std::string& word)
{
    Paint p;
    if (word.size() == 1) {
        p.a = p.b = colourChar(s, where, word[0]);
        return p;
    }
    if (word.size() >= 3 && word[1] == '/') {
        p.a = word[0] == KEEP ? KEEP : colourChar(s, where, word[0]);
        p.b = word[2] == KEEP ? KEEP : colourChar(s, where, word[2]);
        p.level = 8;
        if (word.size() > 3) {
            if (word[3] != ':')
                fail(where, "paint '" + word + "' is not C, C/D or C/D:N");
            p.level = toInt(where, word.substr(4));
            if (p.level < 0 || p.level > 16)
                fail(where, "dither level must be 0 to 16");
        }
        return p;
    }
    fail(where, "paint '" + word + "' is not C, C/D or C/D:N");
}

void plot(Scene& s, int x, int y, char c)
{
    if (s.wrap)
        x = ((x % s.width) + s.width) % s.width;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return;
    s.pixels[static_cast<size_t>(y) * s.width + x] = s.palette.colour[static_cast<unsigned char>(c)];
}

void plotPaint(Scene& s, int x, int y, const Paint& p)
{
    int wx = s.wrap ? ((x % s.width) + s.width) % s.width : x;
    char c = p.level > BAYER[y & 3][wx & 3] ? p.b : p.a;
    if (c != KEEP)
        plot(s, x, y, c);
}

// The remaining words of a line, all numbers.
std::vector<int> numbers(const std::string& where, std::istringstream& words)
{
    std::vector<int> out;
    std::string w;
    while (words >> w)
        out.push_back(toInt(where, w));
    return out;
}

double curve(const std::vector<int>& terms, int x)
{
    double y = terms[0];
    for (size_t i = 1; i + 2 < terms.size(); i += 3)
        y += terms[i] * std::sin(2.0 * PI * (x + terms[i + 2]) / terms[i + 1]);
    return y;
}

void hills(Scene& s, const std::string& where, std::istringstream& words, bool rimOnly)
{
    std::string paintWord;
    if (!(words >> paintWord))
        fail(where, "needs a paint");
    Paint p = parsePaint(s, where, paintWord);
    std::vector<int> terms = numbers(where, words);
    if (terms.empty() || (terms.size() - 1) % 3 != 0)
        fail(where, "needs BASE and then AMP PERIOD PHASE triples");
    for (size_t i = 1; i < terms.size(); i += 3)
        if (terms[i + 1] <= 0 || s.width % terms[i + 1] != 0)
            fail(where, "every period must divide the canvas width");
    for (int x = 0; x < s.width; x++) {
        int top = static_cast<int>(std::lround(curve(terms, x)));
        if (rimOnly) {
            plotPaint(s, x, top, p);
            continue;
        }
        for (int y = top < 0 ? 0 : top; y < s.height; y++)
            plotPaint(s, x, y, p);
    }
}

bool insidePoly(const std::vector<int>& v, double px, double py)
{
    bool inside = false;
    size_t n = v.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

const Art& findArt(const Scene& s, const std::string& where, const std::string& name)
{
    auto it = s.arts.find(name);
    if (it == s.arts.end())
        fail(where, "no art named '" + name + "'");
    return it->second;
}

// A stamped or pasted art piece placed on the canvas: one character per
// canvas pixel of its box, '.' where it leaves the canvas alone.
struct Placed {
    int x = 0, y = 0, w = 0, h = 0;
    std::string px;
    char at(int cx, int cy) const
    {
        if (cx < 0 || cy < 0 || cx >= w || cy >= h)
            return '.';
        return px[static_cast<size_t>(cy) * w + cx];
    }
};

Placed place(const Art& art, int x, int y, int scale, bool mirror)
{
    Placed p;
    p.x = x;
    p.y = y;
    p.w = art.w * scale;
    p.h = art.h * scale;
    p.px.assign(static_cast<size_t>(p.w) * p.h, '.');
    for (int cy = 0; cy < p.h; cy++)
        for (int cx = 0; cx < p.w; cx++) {
            int ax = cx / scale, ay = cy / scale;
            if (mirror)
                ax = art.w - 1 - ax;
            p.px[static_cast<size_t>(cy) * p.w + cx] = art.pixels[static_cast<size_t>(ay) * art.w + ax];
        }
    return p;
}

void drawArt(Scene& s, const std::string& where, std::istringstream& words, bool stamp)
{
    std::string name, xs, ys;
    if (!(words >> name >> xs >> ys))
        fail(where, "needs NAME X Y");
    const Art& art = findArt(s, where, name);
    int x = toInt(where, xs), y = toInt(where, ys);
    int scale = 1;
    bool mirror = false;
    std::string ramp;
    Paint tint{KEEP, KEEP, 0};
    char outline = 0, shadow = 0;
    int sdx = 0, sdy = 0;
    std::string key;
    while (words >> key) {
        std::string v;
        if (key == "mirror") {
            mirror = true;
        } else if (key == "scale" && (words >> v)) {
            scale = toInt(where, v);
            if (scale < 1 || scale > 16)
                fail(where, "scale must be 1 to 16");
        } else if (key == "tint" && (words >> v)) {
            tint = parsePaint(s, where, v);
        } else if (stamp && key == "ramp" && (words >> ramp)) {
            for (char c : ramp)
                colourChar(s, where, c);
        } else if (stamp && key == "outline" && (words >> v) && v.size() == 1) {
            outline = colourChar(s, where, v[0]);
        } else if (stamp && key == "shadow" && (words >> v >> xs >> ys) && v.size() == 1) {
            shadow = colourChar(s, where, v[0]);
            sdx = toInt(where, xs);
            sdy = toInt(where, ys);
        } else {
            fail(where, "unknown or incomplete option '" + key + "'");
        }
    }
    Placed p = place(art, x, y, scale, mirror);
    auto solid = [&](int cx, int cy) { return p.at(cx, cy) != '.'; };
    // The outline is one art pixel wide, so it keeps the art's pixel size.
    auto ringed = [&](int cx, int cy) {
        if (solid(cx, cy))
            return false;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (solid(cx + dx * scale, cy + dy * scale))
                    return true;
        return false;
    };
    if (shadow != 0)
        for (int cy = -scale; cy < p.h + scale; cy++)
            for (int cx = -scale; cx < p.w + scale; cx++)
                if (solid(cx, cy) || (outline != 0 && ringed(cx, cy)))
                    plot(s, x + cx + sdx, y + cy + sdy, shadow);
    if (outline != 0)
        for (int cy = -scale; cy < p.h + scale; cy++)
            for (int cx = -scale; cx < p.w + scale; cx++)
                if (ringed(cx, cy))
                    plot(s, x + cx, y + cy, outline);
    for (int cy = 0; cy < p.h; cy++)
        for (int cx = 0; cx < p.w; cx++) {
            char c = p.at(cx, cy);
            if (c == '.')
                continue;
            if (c == '#') {
                if (ramp.empty())
                    fail(where, "art '" + name + "' has '#' pixels, which need a ramp");
                c = ramp[static_cast<size_t>(cy) * ramp.size() / static_cast<size_t>(p.h)];
            }
            plot(s, x + cx, y + cy, c);
            plotPaint(s, x + cx, y + cy, tint);
        }
}

void tileArt(Scene& s, const std::string& where, std::istringstream& words)
{
    std::string name, a, b, c, d, key, v;
    if (!(words >> name >> a >> b >> c >> d))
        fail(where, "tile needs NAME X Y W H");
    const Art& art = findArt(s, where, name);
    int x = toInt(where, a), y = toInt(where, b), w = toInt(where, c), h = toInt(where, d);
    int scale = 1;
    Paint tint{KEEP, KEEP, 0};
    while (words >> key) {
        if (key == "scale" && (words >> v)) {
            scale = toInt(where, v);
            if (scale < 1 || scale > 16)
                fail(where, "scale must be 1 to 16");
        } else if (key == "tint" && (words >> v)) {
            tint = parsePaint(s, where, v);
        } else {
            fail(where, "unknown or incomplete option '" + key + "'");
        }
    }
    for (int py = 0; py < h; py++)
        for (int px = 0; px < w; px++) {
            char ch = art.pixels[static_cast<size_t>(py / scale % art.h) * art.w + px / scale % art.w];
            if (ch == '.')
                continue;
            if (ch == '#')
                fail(where, "art '" + name + "' has '#' pixels, which need a ramp");
            plot(s, x + px, y + py, ch);
            plotPaint(s, x + px, y + py, tint);
        }
}

void readArt(Scene& s, PixSource& src, const std::string& where, std::istringstream& words)
{
    std::string name, ws, hs;
    if (!(words >> name >> ws >> hs))
        fail(where, "art needs NAME W H");
    Art art;
    art.w = toInt(where, ws);
    art.h = toInt(where, hs);
    if (art.w <= 0 || art.h <= 0 || art.w > 1024 || art.h > 1024)
        fail(where, "art sizes must be 1 to 1024");
    for (int y = 0; y < art.h; y++) {
        std::string row, rowWhere;
        if (!pixNextRow(&src, &row, &rowWhere))
            fail(where, "art '" + name + "' ends early");
        if (static_cast<int>(row.size()) != art.w)
            fail(rowWhere, "row has " + std::to_string(row.size()) + " characters, expected " + std::to_string(art.w));
        for (char c : row)
            if (c != '.' && c != '#')
                colourChar(s, rowWhere, c);
        art.pixels += row;
    }
    s.arts[name] = art;
}

void readSheetArt(Scene& s, const std::string& folder, const std::string& where, std::istringstream& words)
{
    std::string name, file, number;
    if (!(words >> name >> file >> number))
        fail(where, "sheetart needs NAME FILE N");
    const std::string path = folder + "/" + file;
    std::ifstream in(path);
    if (!in)
        fail(where, "cannot open " + path);
    int cellW = 0, cellH = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream lineWords(line);
        std::string cmd, first;
        if (!(lineWords >> cmd))
            continue;
        if (cmd == "cell" && !(lineWords >> cellW >> cellH))
            fail(where, path + " has a bad 'cell' line");
        if (cmd != "block" || !(lineWords >> first) || first != number)
            continue;
        if (cellW <= 0 || cellH <= 0)
            fail(where, path + " has no 'cell' line before block " + number);
        Art art;
        art.w = cellW;
        art.h = cellH;
        for (int y = 0; y < cellH; y++) {
            std::string row;
            if (!std::getline(in, row))
                fail(where, "block " + number + " of " + path + " ends early");
            if (!row.empty() && row.back() == '\r')
                row.pop_back();
            if (static_cast<int>(row.size()) != cellW)
                fail(where, "block " + number + " of " + path + " has a row of the wrong width");
            for (char c : row)
                if (c != '.')
                    colourChar(s, where, c);
            art.pixels += row;
        }
        s.arts[name] = art;
        return;
    }
    fail(where, path + " paints no 'block " + number + "'");
}

void readFile(Scene& s, const std::string& path, int depth)
{
    if (depth > 4)
        fail(path, "included files nest too deeply");
    PixSource src;
    if (!pixOpen(&src, path))
        fail(path, "cannot open");
    const std::string& folder = src.folder;
    std::string cmd, where;
    std::istringstream words;
    while (pixNextCommand(&src, &cmd, &words, &where)) {
        if (cmd == "canvas") {
            std::string ws, hs;
            if (!(words >> ws >> hs))
                fail(where, "canvas needs W H");
            s.width = toInt(where, ws);
            s.height = toInt(where, hs);
            if (s.width <= 0 || s.height <= 0 || s.width > 4096 || s.height > 4096)
                fail(where, "canvas sizes must be 1 to 4096");
            s.pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
            continue;
        }
        if (cmd == "palette" || cmd == "include") {
            std::string file;
            if (!(words >> file))
                fail(where, cmd + " needs a file name");
            readFile(s, folder + "/" + file, depth + 1);
            continue;
        }
        if (cmd == "color") {
            std::string why;
            if (!pixColourLine(words, &s.palette, &why))
                fail(where, why);
            continue;
        }
        if (s.width == 0)
            fail(where, "'canvas' must come first");
        if (cmd == "wrap") {
            s.wrap = true;
        } else if (cmd == "art") {
            readArt(s, src, where, words);
        } else if (cmd == "sheetart") {
            readSheetArt(s, folder, where, words);
        } else if (cmd == "fill") {
            std::string pw;
            if (!(words >> pw))
                fail(where, "fill needs a paint");
            Paint p = parsePaint(s, where, pw);
            for (int y = 0; y < s.height; y++)
                for (int x = 0; x < s.width; x++)
                    plotPaint(s, x, y, p);
        } else if (cmd == "rect" || cmd == "ellipse") {
            std::string a, b, c, d, pw;
            if (!(words >> a >> b >> c >> d >> pw))
                fail(where, cmd + " needs four numbers and a paint");
            int x = toInt(where, a), y = toInt(where, b), w = toInt(where, c), h = toInt(where, d);
            Paint p = parsePaint(s, where, pw);
            if (cmd == "rect") {
                for (int py = y; py < y + h; py++)
                    for (int px = x; px < x + w; px++)
                        plotPaint(s, px, py, p);
            } else {
                if (w <= 0 || h <= 0)
                    fail(where, "ellipse radii must be positive");
                for (int py = y - h; py <= y + h; py++)
                    for (int px = x - w; px <= x + w; px++) {
                        double dx = (px - x) / (w + 0.5), dy = (py - y) / (h + 0.5);
                        if (dx * dx + dy * dy <= 1.0)
                            plotPaint(s, px, py, p);
                    }
            }
        } else if (cmd == "poly") {
            std::string pw;
            if (!(words >> pw))
                fail(where, "poly needs a paint");
            Paint p = parsePaint(s, where, pw);
            std::vector<int> v = numbers(where, words);
            if (v.size() < 6 || v.size() % 2 != 0)
                fail(where, "poly needs at least three X Y corners");
            int x0 = v[0], x1 = v[0], y0 = v[1], y1 = v[1];
            for (size_t i = 0; i < v.size(); i += 2) {
                x0 = std::min(x0, v[i]);
                x1 = std::max(x1, v[i]);
                y0 = std::min(y0, v[i + 1]);
                y1 = std::max(y1, v[i + 1]);
            }
            for (int py = y0; py <= y1; py++)
                for (int px = x0; px <= x1; px++)
                    if (insidePoly(v, px + 0.5, py + 0.5))
                        plotPaint(s, px, py, p);
        } else if (cmd == "line") {
            std::string a, b, c, d, pw;
            if (!(words >> a >> b >> c >> d >> pw))
                fail(where, "line needs X1 Y1 X2 Y2 and a paint");
            int x0 = toInt(where, a), y0 = toInt(where, b), x1 = toInt(where, c), y1 = toInt(where, d);
            Paint p = parsePaint(s, where, pw);
            int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
            int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
            for (;;) {
                plotPaint(s, x0, y0, p);
                if (x0 == x1 && y0 == y1)
                    break;
                int e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    x0 += sx;
                }
                if (e2 <= dx) {
                    err += dx;
                    y0 += sy;
                }
            }
        } else if (cmd == "vgrad") {
            std::string a, b, c, d;
            if (!(words >> a >> b >> c >> d))
                fail(where, "vgrad needs X Y W H and colours");
            int x = toInt(where, a), y = toInt(where, b), w = toInt(where, c), h = toInt(where, d);
            std::vector<char> cols;
            std::string cw;
            while (words >> cw) {
                if (cw.size() != 1)
                    fail(where, "vgrad colours are single characters");
                cols.push_back(colourChar(s, where, cw[0]));
            }
            if (cols.size() < 2 || h < 2)
                fail(where, "vgrad needs two colours and a height of two or more");
            int spans = static_cast<int>(cols.size()) - 1;
            for (int py = 0; py < h; py++) {
                // Position down the gradient in sixteenths of one colour step.
                int pos = py * spans * 16 / (h - 1);
                int band = pos / 16 < spans ? pos / 16 : spans - 1;
                Paint p{cols[band], cols[band + 1], pos - band * 16};
                for (int px = x; px < x + w; px++)
                    plotPaint(s, px, y + py, p);
            }
        } else if (cmd == "hills" || cmd == "rim") {
            hills(s, where, words, cmd == "rim");
        } else if (cmd == "tile") {
            tileArt(s, where, words);
        } else if (cmd == "paste" || cmd == "stamp") {
            drawArt(s, where, words, cmd == "stamp");
        } else {
            fail(where, "unknown command '" + cmd + "'");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pixscene SCENE.scene OUT.bmp\n");
        return 1;
    }
    Scene s;
    readFile(s, argv[1], 0);
    if (s.width == 0)
        fail(argv[1], "needs 'canvas'");
    if (!writeBMP24(argv[2], s.width, s.height, s.pixels))
        fail(argv[2], "cannot write");
    return 0;
}
