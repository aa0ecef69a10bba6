/*
 * Turns a level's bytes into the live map and keeps it updated while the view scrolls. loadLevel,
 * loadLevelFile and loadLevelData all end in loadLevelBytes, which takes over a malloc'd buffer
 * and frees it. From the buffer it fills mapData, places the start, lifts out platforms, counts
 * rings, closes the exit and wakes the columns in view. readLevelFile and levelBytesProblem run
 * the same size, width and door checks but return a message instead of ending the program. During
 * play scrollOnePixel moves step and calls tileScan, which starts monsters and writes each woken
 * cell into both mapData and mapOri.
 */
#include "game/level.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/debug.h"
#include "game/monsters.h"
#include "gfx/gfx_sdl.h"
#include "store/levelsource.h"
#include "store/winrga.h"

const char* const levelNames[LEVEL_COUNT] = {
    "kwelt300", "kwelt301", "kwelt302", "kwelt303", "kwelt304", "kwelt305",
    "kwelt306", "kwelt307", "kwelt308", "kwelt309", "kwelt310",
};
static_assert(sizeof(levelNames) / sizeof(levelNames[0]) == LEVEL_COUNT, "one file per level");

int step = 0;
int mapLength = 0;
std::vector<int> mapData;
std::vector<int> mapOri;

namespace {

constexpr const char* TEST_MAP = "maps/test.bin";
constexpr const char* LOAD_FAILED = "Can't load file";
constexpr const char* SHARED_LEGEND = "legend";  // maps archive entry legend.txt

// What a map column wakes into: the monster it starts (0 for none) and the
// block left in its place.
struct Wake {
    int cell;
    int kind;
    int becomes;
};
// tileScan tries these entries in order and stops at the first whose cell matches. A kind of 0
// starts no monster and only rewrites the cell.
constexpr Wake WAKES[7] = {
    {BLK_MASKY, MONSTER_MASKY, BLK_EMPTY},
    {BLK_BEETLE, MONSTER_BEETLE, BLK_EMPTY},
    {BLK_WINGEDEYE, MONSTER_WINGEDEYE, BLK_EMPTY},
    {BLK_ACIDFISH, MONSTER_ACIDFISH, BLK_WATER},  // the fish swims in the water it leaves
    {BLK_SKULL, MONSTER_SKULL, BLK_EMPTY},
    {BLK_SKULL_ALT, MONSTER_SKULL, BLK_EMPTY},
    {BLK_TRAP, 0, BLK_TRAP_ARMED},                // the trap is armed, nothing starts
};
static_assert(sizeof(WAKES) / sizeof(WAKES[0]) == 7, "seven cells wake something");

bool isStartMarker(int b) {
    // The walk markers are the range from BLK_HERO_WALK_RIGHT up to BLK_HERO_WALK_LEFT + 3. Start
    // markers are never copied into mapData, so their cells stay BLK_EMPTY.
    if (b >= BLK_HERO_WALK_RIGHT && b < BLK_HERO_WALK_LEFT + 4) return true;
    if (b == BLK_HERO_STAND_RIGHT || b == BLK_HERO_STAND_LEFT) return true;
    return b == BLK_HERO_FACE && level > 0;  // level 0 shows 24 as scenery
}

// Computed in size_t, so 65536 columns times 12 rows cannot overflow int.
size_t cellCount() { return static_cast<size_t>(mapLength) * MAP_ROWS; }

// Writes a permanent change into both maps; cells outside either are left alone.
void writeBoth(size_t k, int b) {
    if (k < mapData.size()) mapData[k] = b;
    if (k < mapOri.size()) mapOri[k] = b;
}

// Frees the buffer before the fatal error. [[noreturn]] means callers never go on with a refused
// buffer.
[[noreturn]] void refuse(unsigned char* bytes, const char* name) {
    std::free(bytes);
    error(LOAD_FAILED, name);
}

// The exit is closed with four cells to the right of and below `door`; the
// door must leave room for them inside the map.
bool doorFits(int cell) {
    if (cell < 0) return false;
    // Example: cell 25 is column 2, row 1. The door fits only when column 3 exists and row 2 is
    // below the last row.
    const int col = cell / MAP_ROWS;
    const int row = cell % MAP_ROWS;
    return col + 1 < mapLength && row + 1 < MAP_ROWS;
}

}  // namespace

// A nonzero `fixed` keeps x and y: loadLevelBytes replaces the start with the map's marker only
// while startf is 0.
void setStart(int x, int y, int fixed) {
    startx = x;
    starty = y;
    startf = fixed;
}

void tileScan(int x) {
    if (x < 0 || x >= mapLength * TILE) return;
    // Monsters start on the grid even when the caller's x lies inside the column.
    const int left = (x / TILE) * TILE;
    // Example: x = 2 * TILE + 5 gives left = 2 * TILE and base = 24, the first cell of column 2.
    const size_t base = static_cast<size_t>(x / TILE) * MAP_ROWS;
    for (int row = 0; row < MAP_ROWS; row++) {
        const size_t k = base + static_cast<size_t>(row);
        if (k >= mapData.size()) return;
        for (const Wake& w : WAKES) {
            if (mapData[k] != w.cell) continue;
            if (w.kind != 0) startMonster(left, row * TILE, w.kind);
            // Because the cell changes, a later scan of the same column finds nothing left to
            // wake.
            writeBoth(k, w.becomes);
            break;
        }
    }
}

void scrollOnePixel() {
    const int width = mapLength * TILE;
    // The view stops one pixel short of the map's last pixel column. Waking still runs after that,
    // but cells already woken no longer match.
    if (step + VIEW_WIDTH < width - 1) step++;
    // WAKE_AHEAD is 16 pixels beyond the view's right edge, so a column wakes just before it
    // appears.
    if (step + WAKE_AHEAD < width) tileScan(step + WAKE_AHEAD);
}

long binfilesize(std::FILE* file) {
    if (file == nullptr) return 0;
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long length = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return 0;
    // A negative ftell result is treated like any other failure.
    return length < 0 ? 0 : length;
}

unsigned char* loadBINFile(const char* path, int* size) {
    if (path == nullptr) return nullptr;
    std::FILE* file = openRegularFile(path);
    if (file == nullptr) return nullptr;
    const long length = binfilesize(file);
    // Empty files are refused, and so is any length that the int `size` could not hold.
    if (length <= 0 || length > 0x7fffffffL) {
        std::fclose(file);
        return nullptr;
    }
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
    if (bytes == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    const size_t got = std::fread(bytes, 1, static_cast<size_t>(length), file);
    std::fclose(file);
    if (got != static_cast<size_t>(length)) {
        std::free(bytes);
        return nullptr;
    }
    if (size != nullptr) *size = static_cast<int>(length);
    return bytes;
}

namespace {

// The loader behind loadLevel and loadLevelFile: the level in `bytes` (taken
// over and freed here), named `shown` in the fatal message.
void loadLevelBytes(unsigned char* bytes, int size, const char* shown);

}  // namespace

void loadLevel(const char* name) {
    // `shown` names the test map when no name is given.
    const char* shown = name != nullptr ? name : TEST_MAP;
    int size = 0;
    unsigned char* bytes = name != nullptr ? loadRGAFile(RGA_MAPS, name, "bin", &size) : loadBINFile(TEST_MAP, &size);
    loadLevelBytes(bytes, size, shown);
}

void loadLevelFile(const char* path) {
    // A source is compiled and then loaded from memory. The reason readLevelFile gives is dropped,
    // because the error message only shows the path.
    if (path != nullptr && isLevelSource(path)) {
        std::vector<uint8_t> compiled;
        std::string why;
        if (!readLevelFile(path, &compiled, nullptr, &why)) error(LOAD_FAILED, path);
        loadLevelData(compiled, path);
        return;
    }
    int size = 0;
    unsigned char* bytes = loadBINFile(path, &size);
    loadLevelBytes(bytes, size, path != nullptr ? path : TEST_MAP);
}

void loadLevelData(const std::vector<uint8_t>& bytes, const char* shown) {
    // The loader owns and frees its buffer.
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (copy != nullptr && !bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    loadLevelBytes(copy, static_cast<int>(bytes.size()), shown);
}

bool isLevelSource(const char* path) {
    const size_t n = std::strlen(path);
    // The match is case-sensitive: "a.TXT" is read as a level file.
    return n >= 4 && std::strcmp(path + n - 4, ".txt") == 0;
}

bool readLevelFile(const char* path, std::vector<uint8_t>* bytes, LevelChoice* choice, std::string* why) {
    LevelChoice chosen = {NO_CHOICE, NO_CHOICE};
    int size = 0;
    unsigned char* data = loadBINFile(path, &size);
    if (data == nullptr) {
        *why = "cannot read the file";
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    std::free(data);
    if (isLevelSource(path)) {
        int legendSize = 0;
        unsigned char* legendData = loadRGAFile(RGA_MAPS, SHARED_LEGEND, "txt", &legendSize);
        if (legendData == nullptr) {
            *why = "the maps archive holds no shared legend";
            return false;
        }
        const std::string legendText(reinterpret_cast<const char*>(legendData), static_cast<size_t>(legendSize));
        std::free(legendData);
        Legend legend = emptyLegend();
        if (!parseLegend(legendText, &legend, why) || !compileLevel(text, legend, bytes, why, &chosen)) return false;
    } else {
        bytes->assign(text.begin(), text.end());
    }
    // Only the level number falls back to the file name; the tune keeps whatever the source chose.
    if (chosen.level == NO_CHOICE) chosen.level = levelOfFileName(path);
    const std::string problem = levelBytesProblem(*bytes);
    if (!problem.empty()) {
        *why = problem;
        return false;
    }
    if (choice != nullptr) *choice = chosen;
    return true;
}

std::string levelBytesProblem(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < static_cast<size_t>(LEVEL_HEADER_SIZE)) return "not a level file: no header";
    // The header holds the last column's index, low byte first. Bytes 20, 0 mean 21 columns, which
    // need 2 + 252 bytes.
    const size_t columns = bytes[0] + 256u * bytes[1] + 1;
    if (bytes.size() < LEVEL_HEADER_SIZE + columns * MAP_ROWS) return "not a level file: fewer cells than its header promises";
    if (columns < static_cast<size_t>(MAP_MIN_COLUMNS)) return "the level has fewer than 21 columns";
    size_t doors = 0;
    size_t door = 0;
    for (size_t k = 0; k < columns * MAP_ROWS; k++)
        if (bytes[LEVEL_HEADER_SIZE + k] == BLK_DOOR_TL) {
            doors++;
            door = k;
        }
    // This check is stricter than the loader: it demands one door even when the level has no
    // rings.
    if (doors != 1) return "the level needs exactly one exit door";
    // Example: a door in the last column, or in the bottom row, fails this check.
    if (door / MAP_ROWS + 1 >= columns || door % MAP_ROWS + 1 >= MAP_ROWS) return "the exit door has no room for its 2 x 2 cells";
    return "";
}

namespace {

void loadLevelBytes(unsigned char* bytes, int size, const char* shown) {
    if (bytes == nullptr) error(LOAD_FAILED, shown);
    if (size < LEVEL_HEADER_SIZE) refuse(bytes, shown);

    // The largest header, 255 and 255, gives 65536 columns.
    const int columns = bytes[0] + 256 * bytes[1] + 1;
    // A file shorter than its header promises would be read past its end.
    if (static_cast<long long>(size) < LEVEL_HEADER_SIZE + static_cast<long long>(columns) * MAP_ROWS)
        refuse(bytes, shown);
    // A narrower map would let the view reach past its ends.
    if (columns < MAP_MIN_COLUMNS) refuse(bytes, shown);

    mapLength = columns;
    // Every cell starts as BLK_EMPTY. mapOri is filled only later, after the door and platform
    // changes.
    mapData.assign(cellCount(), BLK_EMPTY);
    mapOri.clear();

    const unsigned char* cells = bytes + LEVEL_HEADER_SIZE;
    for (size_t k = 0; k < cellCount(); k++) {
        const int b = cells[k];
        if (!isStartMarker(b)) {
            mapData[k] = b;
            continue;
        }
        // With no fixed start, the last marker in column order wins. Example: k = 30 puts the
        // start at column 2, row 6.
        if (startf == 0) {
            startx = static_cast<int>(k / MAP_ROWS) * TILE;
            starty = static_cast<int>(k % MAP_ROWS) * TILE;
        }
    }
    std::free(bytes);

    int rings = 0;
    int found = 0;
    bool doorSeen = false;
    for (size_t k = 0; k < cellCount() && found < MAX_PLATFORMS; k++) {
        const int col = static_cast<int>(k / MAP_ROWS);
        const int row = static_cast<int>(k % MAP_ROWS);
        switch (mapData[k]) {
        case BLK_DOOR_TL:
            door = static_cast<int>(k);
            doorSeen = true;
            break;
        case BLK_RING:
            // The view never scrolls back, so rings behind the start cannot be reached.
            if (col * TILE >= startx - TILE) rings++;
            break;
        case BLK_PLATFORM:
            // Platform cells are removed from the map and kept as entries in platforms.
            platforms[found] = {col * TILE, row * TILE, 1};
            found++;
            mapData[k] = BLK_EMPTY;
            break;
        default:
            break;
        }
    }
    pcount = found;
    stars = rings;
    if (stars > 0) {
        // Closing a door the map does not hold, or one without room for its
        // four cells, would write outside the map or over unrelated cells.
        if (!doorSeen || !doorFits(door)) error(LOAD_FAILED, shown);
        const size_t d = static_cast<size_t>(door);
        // The four door cells are laid out as: top-left at d, top-right in the next column (d +
        // 12), and the bottom cells one row lower (d + 1 and d + 13).
        mapData[d] = BLK_DOOR_CLOSED_TL;
        mapData[d + MAP_ROWS] = BLK_DOOR_CLOSED_TR;
        mapData[d + 1] = BLK_DOOR_CLOSED_BL;
        mapData[d + MAP_ROWS + 1] = BLK_DOOR_CLOSED_BR;
    }

    const int first = startx - START_MARGIN > 0 ? startx - START_MARGIN : 0;
    // step starts a whole view left of `first`. The 320 single-pixel scrolls below then bring it
    // to `first`, unless the end of the map stops it sooner. Example: startx 100 gives first 84
    // and step -236.
    step = first - VIEW_WIDTH;
    // The base layer is copied after the door and platforms have been changed. Later permanent
    // changes go through writeBoth.
    mapOri = mapData;

    if (startx >= 0 && startx < mapLength * TILE && starty >= 0 && starty < PLAYFIELD_H) {
        const size_t k = static_cast<size_t>(startx / TILE) * MAP_ROWS + static_cast<size_t>(starty / TILE);
        // A lowered flag on the start cell is raised in both layers.
        if (mapData[k] == BLK_FLAG_LOWERED) writeBoth(k, BLK_FLAG_RAISED);
    }

    for (int x = first; x <= first + VIEW_WIDTH; x += TILE)
        if (x < mapLength * TILE) tileScan(x);
    for (int i = 0; i < VIEW_WIDTH; i++) scrollOnePixel();

    checkpoint = 0;
}

}  // namespace

void freeLevel()
{
    // Swapping with an empty vector releases the memory, which clear would keep.
    std::vector<int>().swap(mapData);
    std::vector<int>().swap(mapOri);
    mapLength = 0;
}
