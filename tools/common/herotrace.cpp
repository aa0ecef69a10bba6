/*
 * Drives the game's own frame loop from recorded or written key inputs and reports, frame by
 * frame, what the hero did. Inputs come either as key letters in a plain list (parsed by
 * parseInputList and expanded by framesOfInputs) or as a replay file or script (readTraceInputs).
 * Levels can be compiled from source and loaded through a scratch file. traceBegin sets up the run
 * and starts the level; traceInputs then feeds the frames, snapshots the hero and game globals
 * with captureTrace around each turn, and prints traceLine when something changed. Sounds reach
 * the trace through a listener that takeHeardSounds installs on its first call and drains on each
 * later call.
 */
#include "common/herotrace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "audio/sound.h"
#include "common/levelcompile.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/game.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/replay.h"

namespace {

struct KeyLetter {
    char letter;
    int bit;
};
// Maps each letter to its input bit, in the order in which lettersOfKeys writes them.
constexpr KeyLetter KEY_LETTERS[] = {{'L', ACT_LEFT}, {'R', ACT_RIGHT}, {'U', ACT_UP},   {'D', ACT_DOWN},
                                     {'J', ACT_JUMP}, {'S', ACT_START}, {'P', ACT_PAUSE}, {'E', ACT_SELECT},
                                     {'Q', INPUT_QUIT}};

constexpr int DROP_LIMIT_Y = 175;  // the start drop looks no lower than this

// Sound numbers reported by the game since the last takeHeardSounds call; listening becomes true
// once the listener is installed.
std::vector<int> heard;
bool listening = false;

void hear(int n) { heard.push_back(n); }


}  // namespace

// "-" and the empty string both mean no keys. Letters may be lower case and may repeat, so "ljL"
// gives ACT_LEFT | ACT_JUMP. Any other character turns the whole word into -1.
int keysFromLetters(const std::string& letters) {
    if (letters == "-") return 0;
    int keys = 0;
    for (char c : letters) {
        const char up = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        int bit = 0;
        for (const KeyLetter& k : KEY_LETTERS)
            if (k.letter == up) bit = k.bit;
        if (bit == 0) return -1;
        keys |= bit;
    }
    return keys;
}

// Bits outside the table are dropped. When no known bit is set the result is "-", so the output
// reads back through keysFromLetters.
std::string lettersOfKeys(int keys) {
    std::string s;
    for (const KeyLetter& k : KEY_LETTERS)
        if (keys & k.bit) s += k.letter;
    return s.empty() ? "-" : s;
}

// Each non-blank line becomes one run, and a # starts a comment. The first fault stops the parse
// and sets why to name its line; runs keeps the lines parsed before it.
bool parseInputList(const std::string& text, std::vector<InputRun>* runs, std::string* why) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    runs->clear();
    while (std::getline(in, line)) {
        number++;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        std::vector<std::string> words;
        std::string w;
        while (fields >> w) words.push_back(w);
        if (words.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // "FRAMES KEYS", "FRAMESx KEYS" (as the scene tool writes it) or "KEYS" for one frame.
        long frames = 1;
        size_t first = 0;
        std::string count = words[0];
        // "30x" becomes "30". A lone "x" is kept as it is and later rejected as an unknown key
        // letter.
        if (!count.empty() && count.back() == 'x' && count.size() > 1) count.pop_back();
        // Only digits and minus signs count as a number, and a lone "-" is the no-keys word, so a
        // line holding just "-" is one frame with no keys. A word like "3-4" passes this test, but
        // strtol stops at the minus sign and the line is refused.
        if (count.find_first_not_of("-0123456789") == std::string::npos && count != "-") {
            char* end = nullptr;
            frames = std::strtol(count.c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || frames < 1 || frames > 1000000) {
                *why = where + "expected a frame count from 1 to 1000000";
                return false;
            }
            first = 1;
        }
        int keys = 0;
        // The remaining words are ORed together, so "30x R J" and "30 RJ" both give 30 frames of
        // right and jump. A line with only a count holds no keys.
        for (size_t i = first; i < words.size(); i++) {
            const int k = keysFromLetters(words[i]);
            if (k < 0) {
                *why = where + "unknown key letters \"" + words[i] + "\" (use L R U D J S P E Q or -)";
                return false;
            }
            keys |= k;
        }
        runs->push_back({static_cast<int>(frames), keys});
    }
    return true;
}

// Expands the runs to one key mask per frame: {3, L} and {2, -} give L L L - -.
std::vector<int> framesOfInputs(const std::vector<InputRun>& runs) {
    std::vector<int> frames;
    for (const InputRun& r : runs) frames.insert(frames.end(), static_cast<size_t>(r.frames), r.keys);
    return frames;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    bytes->clear();
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool compileLevelText(const std::string& source, const std::string& legendText, std::vector<uint8_t>* file,
                      std::string* why) {
    // The legend text is parsed into an empty legend, and the level is then compiled against it.
    Legend legend = emptyLegend();
    if (!parseLegend(legendText, &legend, why)) return false;
    return compileLevel(source, legend, file, why);
}

// mkstemp replaces the XXXXXX with a unique name and creates the file; an unset or empty TMPDIR
// falls back to /tmp. Returns the path, which the caller must remove, or an empty string with why
// set, in which case no file is left behind.
std::string writeScratchLevel(const std::vector<uint8_t>& file, std::string* why) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/kwelt3-level-XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        *why = "cannot create a scratch file in " + path;
        return "";
    }
    // A single write call that returns fewer bytes than requested counts as a failure.
    const bool written = write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size());
    close(fd);
    if (!written) {
        unlink(name.data());
        *why = "cannot write the scratch level " + std::string(name.data());
        return "";
    }
    return name.data();
}

// The level loader reads from a path, so the compiled bytes go through a scratch file that is
// removed once the level is loaded. A true result only means the scratch file was written.
bool loadLevelData(const std::vector<uint8_t>& file, std::string* why) {
    const std::string path = writeScratchLevel(file, why);
    if (path.empty()) return false;
    // Monsters, animations, level number, push force and start point are reset before the load, so
    // these values from an earlier level do not carry over.
    killMonsters();
    clearAnims();
    level = 1;
    pushForce = 0;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    loadLevelFile(path.c_str());
    unlink(path.c_str());
    return true;
}

// Drops the hero from the start point onto the ground. It moves down one pixel at a time from
// starty to DROP_LIMIT_Y and stops at the first y whose block one tile lower is solid, pushable or
// at least HIDDEN_SOLID. With 16-pixel tiles, a probe at y 100 tests row (100 + 16) / 16 = 7. A
// start column off the map, or no ground found, keeps starty.
void placeHeroAtStart(Figure* hero) {
    int y = starty;
    if (startx >= 0 && startx < mapLength * TILE) {
        const int col = startx / TILE;
        bool found = false;
        for (int probe = starty; probe <= DROP_LIMIT_Y; probe++) {
            int row = (probe + TILE) / TILE;
            // Rows above the map clamp to row 0.
            if (probe + TILE < 0) row = 0;
            if (row >= MAP_ROWS) break;
            const int b = getBlock(col, row);
            const int c = blockClass(b);
            if (b >= HIDDEN_SOLID || c == BLOCK_SOLID || c == BLOCK_PUSH) {
                y = probe;
                found = true;
                break;
            }
        }
        if (!found) y = starty;
    }
    placeFigure(hero, startx, y);
    // The hero starts on no platform.
    hero->platform = NO_PLATFORM;
}

void playWorldFrame(Figure* hero, int keys) {
    // Left wins when both directions are held. The results go into the game's input globals for
    // this frame.
    left = (keys & ACT_LEFT) ? 1 : 0;
    right = (!left && (keys & ACT_RIGHT)) ? 1 : 0;
    jump = (keys & ACT_JUMP) ? 1 : 0;
    crawl = (keys & ACT_DOWN) ? 1 : 0;
    // The world moves before the hero: animations, then monsters, then platforms. walk runs only
    // while the hero is in play.
    updateAnims(hero);
    updateMonsters(hero);
    updatePlatforms(hero);
    if (hero->active) walk(hero, left, right, jump, crawl, step);
}

std::vector<int> takeHeardSounds() {
    // The listener is installed on the first call, so sounds made before that call are not heard.
    // Each call hands over everything heard since the previous call and leaves the list empty.
    if (!listening) {
        sfxListener = hear;
        listening = true;
    }
    std::vector<int> out;
    out.swap(heard);
    return out;
}

std::string soundName(int n) {
    // Unnamed or out-of-range numbers read as "sound N".
    if (n >= 0 && n < SFX_COUNT && snd_name[n] != nullptr) return snd_name[n];
    return "sound " + std::to_string(n);
}

TraceState captureTrace(const Figure& hero) {
    // A copy of the hero and of the globals that traceLine and traceChanged compare, taken between
    // turns.
    return {hero, step, score, lives, stars, checkpoint, pushForce, messageString};
}

// Column titles for the fields traceLine prints, in the same order.
std::string traceHeading() { return "frame keys     x     y   vy  img  view  state"; }

namespace {

std::string stateWords(const Figure& h) {
    std::string s;
    if (!h.active) s += "out ";
    if (h.dying) s += "dying ";
    if (h.deathAnim) s += "anim" + std::to_string(h.deathAnim) + " ";
    if (h.platform >= 0) s += "platform" + std::to_string(h.platform) + " ";
    if (h.jumpLatch) s += "latch ";
    if (h.madeIt) s += "exit ";
    if (h.forgotRings) s += "forgot ";
    // Returns "-" when no flag is set; otherwise the trailing space is cut.
    if (s.empty()) return "-";
    s.pop_back();
    return s;
}

}  // namespace

// Builds one row: frame, keys, position, vertical speed, image, view offset and state words. After
// a bar it adds the events found by comparing before with now, joined by commas.
std::string traceLine(int n, int keys, const TraceState& before, const TraceState& now, const std::vector<int>& sounds) {
    char head[96];
    std::snprintf(head, sizeof head, "%5d %-5s %5d %5d %4d %4d %5d  ", n, lettersOfKeys(keys).c_str(), now.hero.x,
                  now.hero.y, now.hero.vy, now.hero.frame, now.step);
    std::string line = head + stateWords(now.hero);
    std::string events;
    auto add = [&events](const std::string& e) { events += (events.empty() ? "" : ", ") + e; };
    if (now.hero.dying && !before.hero.dying) add("DEATH \"" + now.message + "\"");
    // Leaving play while dying means the death was already reported, so only the body's removal is
    // noted. Leaving play without dying is reported as a death itself.
    if (!now.hero.active && before.hero.active) {
        add(now.hero.dying ? "body gone" : "DEATH \"" + now.message + "\" (out of play)");
    }
    // A collected ring shows up as a fall in the stars count.
    if (now.stars < before.stars) add("RING (" + std::to_string(now.stars) + " left)");
    if (now.lives != before.lives) add("lives " + std::to_string(now.lives));
    if (now.score != before.score) add("score " + std::to_string(now.score));
    if (now.checkpoint && !before.checkpoint) add("CHECKPOINT");
    if (now.hero.madeIt && !before.hero.madeIt) add("EXIT reached");
    if (now.hero.forgotRings && !before.hero.forgotRings) add("closed exit: rings forgotten");
    if (now.pushForce != before.pushForce) add("push " + std::to_string(now.pushForce));
    for (int s : sounds) add("sfx " + soundName(s));
    if (!events.empty()) line += "  | " + events;
    return line;
}

// True when any sound was heard or any compared field differs. traceInputs prints only such frames
// unless every frame is asked for.
bool traceChanged(const TraceState& before, const TraceState& now, const std::vector<int>& sounds) {
    const Figure& a = before.hero;
    const Figure& b = now.hero;
    return !sounds.empty() || a.x != b.x || a.y != b.y || a.vy != b.vy || a.frame != b.frame || a.active != b.active ||
           a.dying != b.dying || a.deathAnim != b.deathAnim || a.platform != b.platform || a.jumpLatch != b.jumpLatch ||
           a.madeIt != b.madeIt || a.forgotRings != b.forgotRings || before.step != now.step ||
           before.score != now.score || before.lives != now.lives || before.stars != now.stars ||
           before.checkpoint != now.checkpoint || before.pushForce != now.pushForce;
}

// Lists the monsters in play whose x lies between one tile left of the view and one screen width
// past the view's left edge, and the platforms within a screen width of the hero, as "  [m2@120,80
// p0@200,96]". Returns an empty string when there are none.
std::string actorsNear() {
    std::string s;
    char buf[64];
    for (const Monster& m : monst) {
        if (!m.active || m.x < step - TILE || m.x > step + SCREEN_W) continue;
        std::snprintf(buf, sizeof buf, " m%d@%d,%d", m.kind, m.x, m.y);
        s += buf;
    }
    for (int i = 0; i < pcount && i < MAX_PLATFORMS; i++) {
        const Platform& p = platforms[i];
        if (p.x < hero.x - SCREEN_W || p.x > hero.x + SCREEN_W) continue;
        std::snprintf(buf, sizeof buf, " p%d@%d,%d", i, p.x, p.y);
        s += buf;
    }
    // substr(1) drops the leading space of the first entry.
    return s.empty() ? "" : "  [" + s.substr(1) + "]";
}

namespace {

// Whether a text names its level on a "level" line, as input scripts do.
bool namesLevel(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        std::string first;
        if (fields >> first && first == "level") return true;
    }
    return false;
}

bool endsWithRpl(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".rpl") == 0;
}

}  // namespace

// A .rpl path, or a text with a level line, is a replay, which brings its own level, flags and
// inputs from the first turn. Anything else is a plain input list, with fromStart false and no
// level named.
bool readTraceInputs(const std::string& path, const std::string& text, TraceInputs* in, std::string* why) {
    *in = TraceInputs{{}, false, false, "", 0};
    if (endsWithRpl(path) || namesLevel(text)) {
        Replay r;
        if (endsWithRpl(path)) {
            if (replayRead(path.c_str(), &r, why) != REPLAY_OK) return false;
        } else if (!replayCompileScript(text, path.c_str(), {}, &r, why)) {
            return false;
        }
        in->frames.assign(r.inputs.begin(), r.inputs.end());
        in->fromStart = true;
        in->upJumps = (r.flags & REPLAY_FLAG_UP_JUMPS) != 0;
        in->levelName = r.name;
        in->levelNumber = r.level;
        return true;
    }
    std::vector<InputRun> runs;
    if (!parseInputList(text, &runs, why)) return false;
    in->frames = framesOfInputs(runs);
    return true;
}

// The up-jump setting is set before beginRun. TEST_LEVEL starts the overridden level file directly
// through levelStart; any other number goes through playLevel. Draining the heard sounds here
// installs the listener and keeps earlier sounds out of the first traced frame.
void traceBegin(int levelNumber, const char* levelPath, bool upJumps) {
    cfgUp2Jump = upJumps ? 1 : 0;
    beginRun(levelNumber == TEST_LEVEL ? 1 : 0);
    levelFileOverride = levelPath;
    takeHeardSounds();
    if (levelNumber == TEST_LEVEL)
        levelStart();
    else
        playLevel(levelNumber);
}

// Returns how the trace stopped and in which frame of play, together with the last state before
// that turn.
TraceEnd traceInputs(const TraceInputs& in, bool everyFrame, bool actors, std::FILE* out) {
    TraceEnd end{TRACE_INPUTS_DONE, 0, captureTrace(hero)};
    // Replay inputs cover the opening turns too, so they are fed from the first turn. Plain lists
    // are fed only after the opening has run.
    if (in.fromStart) {
        playInputs(in.frames.data(), static_cast<int>(in.frames.size()));
    } else {
        // The opening: the world stands still and nothing is fed.
        playInputs(nullptr, 0);
        while (frameCount <= OPENING_LAST_FRAME)
            if (frameTurn() != TURN_PLAYING) return TraceEnd{TRACE_LEFT, 0, captureTrace(hero)};
        playInputs(in.frames.data(), static_cast<int>(in.frames.size()));
    }
    takeHeardSounds();
    TraceState before = captureTrace(hero);
    while (inputsLeft() > 0) {
        // Frames of play count from 1, the first turn after the opening.
        const int n = frameCount - OPENING_LAST_FRAME;
        // The turns that win the level or take a life lead on to the level's
        // end or the next attempt: the trace stops before them.
        if (hero.active && hero.madeIt) return TraceEnd{TRACE_WON, n, before};
        // Both checks look at the state before this turn, so the returned state is the last one
        // printed.
        if (!hero.active && hero.timer <= 1 && level != 0) return TraceEnd{TRACE_LIFE_LOST, n, before};
        const bool opening = frameCount <= OPENING_LAST_FRAME;
        const int result = frameTurn();
        const std::vector<int> sounds = takeHeardSounds();
        if (result != TURN_PLAYING) return TraceEnd{TRACE_LEFT, n, before};
        const TraceState now = captureTrace(hero);
        if (!opening && out != nullptr && (everyFrame || traceChanged(before, now, sounds)))
            std::fprintf(out, "%s%s\n", traceLine(n, feedHeld, before, now, sounds).c_str(), actors ? actorsNear().c_str() : "");
        before = now;
        // Running out of inputs ends the trace with the last frame played.
        end = TraceEnd{TRACE_INPUTS_DONE, n, now};
    }
    return end;
}

// Produces text such as "LEVEL WON in frame 412 of play"; any other how reads as inputs done.
std::string traceEndText(const TraceEnd& end) {
    const char* what = end.how == TRACE_WON         ? "LEVEL WON"
                       : end.how == TRACE_LIFE_LOST ? "LIFE LOST"
                       : end.how == TRACE_LEFT      ? "LEVEL LEFT"
                                                    : "INPUTS DONE";
    return std::string(what) + " in frame " + std::to_string(end.frame) + " of play";
}
