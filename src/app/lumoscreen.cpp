/*
 * Runs the maker-logo screen from sine and cosine tables built at compile time. lumoInit loads
 * both images and the jingle and resets the motion. Each frame, lumoUpdate decides whether to
 * leave and advances dj, and lumoRender erases the spots drawn last, places the mascot from dj and
 * slides the logo toward its resting x. gx and gy carry the mascot's last position between
 * renders, so render erases before recomputing them.
 */
#include "app/lumoscreen.h"

#include "audio/sound.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

SDL_Surface* lumo = nullptr;
SDL_Surface* lm_logo = nullptr;
ModPlugFile* music = nullptr;
int j = LUMO_START_X;
int dj = 0;
int gx = 0;
int gy = 0;

namespace {

constexpr int QUARTER = LUMO_TABLE / 4;
constexpr double PI = 3.14159265358979323846;
constexpr int SERIES_TERMS = 30;

// Taylor series on a quarter turn [0, pi/2), where they converge quickly;
// the other quarters follow from symmetry, so the table's exact values
// (0 and +-1024 at the quarter points) come out exact.
constexpr double sinQuarter(double x) {
    double term = x;
    double sum = x;
    for (int n = 1; n < SERIES_TERMS; n++) {
        // Each term is the last one times -x*x over the next two factors: x, then -x^3/6 at n = 1,
        // then x^5/120.
        term = -term * x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr double cosQuarter(double x) {
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < SERIES_TERMS; n++) {
        term = -term * x * x / ((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

constexpr double sinTurn(int i) {
    // Example: i = 130 lies in quarter 1 with r = 2, and sin(pi/2 + x) = cos x, so cosQuarter
    // gives the value.
    const int r = i % QUARTER;
    const double x = 2.0 * PI * r / LUMO_TABLE;
    switch (i / QUARTER) {
    case 0:
        return sinQuarter(x);
    case 1:
        return cosQuarter(x);
    case 2:
        return -sinQuarter(x);
    default:
        return -cosQuarter(x);
    }
}

constexpr std::array<int, LUMO_TABLE> sineTable(int shift) {
    std::array<int, LUMO_TABLE> table{};
    // Shifting by a quarter turn turns sine into cosine; the cast truncates toward zero.
    for (int i = 0; i < LUMO_TABLE; i++) table[i] = static_cast<int>(LUMO_ONE * sinTurn((i + shift) % LUMO_TABLE));
    return table;
}

constexpr std::array<int, LUMO_TABLE> TSIN = sineTable(0);
constexpr std::array<int, LUMO_TABLE> TCOS = sineTable(QUARTER);
static_assert(TCOS[0] == 1024 && TCOS[1] == 1023 && TSIN[1] == 12 && TSIN[128] == 1024, "table values");
static_assert(TCOS[256] == -1024 && TSIN[384] == -1024 && TCOS[128] == 0, "quarter points are exact");

// A missing logo counts as zero by zero, so its erase draws nothing and its resting x is 160.
int logoWidth() { return lm_logo != nullptr ? lm_logo->w : 0; }
int logoHeight() { return lm_logo != nullptr ? lm_logo->h : 0; }
int logoTop() { return LUMO_BASELINE - logoHeight(); }

}  // namespace

const std::array<int, LUMO_TABLE> tcos = TCOS;
const std::array<int, LUMO_TABLE> tsin = TSIN;

int lumoInit() {
    lumo = loadGFX("lm-lumo", 1, 255, 0, 255);
    lm_logo = loadGFX("lm-logo", 1, 255, 0, 255);
    music = loadMusic(MUSIC_JINGLE);
    if (screen != nullptr) fillRect(screen, 0, 0, screen->w, screen->h, BLACK);
    lastMouse = 0;
    j = LUMO_START_X;
    dj = 0;
    gx = 0;
    gy = 0;
    return 0;
}

int lumoRender(SDL_Surface* surface) {
    const int mw = lumo != nullptr ? lumo->w : 0;
    const int mh = lumo != nullptr ? lumo->h : 0;
    fillRect(surface, gx, gy, mw, mh, BLACK);
    fillRect(surface, j, logoTop(), logoWidth(), logoHeight(), BLACK);

    // Example with dj = 0 and a 32-pixel-wide mascot: tcos[0] >> 7 = 8, so gx = 8 - 16 + 160 =
    // 152. The mask keeps the index inside the table as dj grows.
    gx = (tcos[dj & (LUMO_TABLE - 1)] >> LUMO_AMPLITUDE_SHIFT) - (mw >> 1) + LUMO_CENTRE_X;
    gy = (tsin[(LUMO_Y_SPEED * dj) & (LUMO_TABLE - 1)] >> LUMO_AMPLITUDE_SHIFT) - (mh >> 1) + LUMO_CENTRE_Y;
    if (lumo != nullptr) blitImage(lumo, gx, gy, surface);

    const int target = lumoTarget(logoWidth());
    if (j > target) {
        j -= LUMO_SLIDE;
        if (j == target && music != nullptr) MP_PlayMusic(music, LUMO_JINGLE_PLAYS);
    }
    if (lm_logo != nullptr) blitImage(lm_logo, j, logoTop(), surface);
    return 0;
}

int lumoUpdate() {
    if (j <= lumoTarget(logoWidth())) {
        // Without music the jingle never counts as over, so only a key or a click ends the screen.
        const bool jingleOver = music != nullptr && MP_PlayingMusic() == 0;
        if (lastKeyTyped != 0 || lastMouse != 0 || jingleOver) return 1;
    }
    dj += 1;
    return 0;
}

int lumoShutdown() {
    freeSurface(lumo);
    freeSurface(lm_logo);
    lumo = nullptr;
    lm_logo = nullptr;
    if (music != nullptr) stopMusic(music);
    music = nullptr;
    return 0;
}
