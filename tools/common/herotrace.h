// Hero traces: input lists that drive the hero frame by frame, the loading of
// a level from its source, its file or the maps archive, and the readable
// lines that tell what the hero did in each frame (position, speed, state,
// deaths and pick-ups). Used by the trace tool for level designers and by the
// tests, which compare traces frame by frame.
//
// An input list has one line per run of frames: "FRAMES KEYS", where KEYS
// are letters for the held inputs (L left, R right, J jump, D down/crawl,
// U up, P pause, S start, E select, Q a quit request) or "-" for none.
// "30 R" holds right for 30 frames, "12 RJ" right and jump for 12; the
// scene tool's "30x R" means the same, and a line of letters alone is one
// frame. Blank lines and everything after '#' are skipped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/hero.h"

struct InputRun {
    int frames;  // frames the keys are held, >= 1
    int keys;    // ACT_ bits held
};

// The ACT_ bits of a key string ("RJ", "-"); -1 for a letter that is no key.
int keysFromLetters(const std::string& letters);
// The letters of ACT_ bits, in the order L R U D J S P E Q; "-" for none.
std::string lettersOfKeys(int keys);
// Parses an input list. On failure returns false and sets *why (with the line number).
bool parseInputList(const std::string& text, std::vector<InputRun>* runs, std::string* why);
// The held keys of every frame of an input list, in order.
std::vector<int> framesOfInputs(const std::vector<InputRun>& runs);

// Reads a whole text or binary file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes);
// Compiles a level source with the shared legend text into level-file bytes.
bool compileLevelText(const std::string& source, const std::string& legendText, std::vector<uint8_t>* file,
                      std::string* why);
// Writes level-file bytes to a fresh scratch file in the temporary folder and
// returns its path ("" on failure, with *why set). The caller removes it.
std::string writeScratchLevel(const std::vector<uint8_t>& file, std::string* why);
// Loads level-file bytes as a played level (level 1) through a scratch file,
// removed again; the start is the map's marker. The actor tables are emptied
// first. A level the loader refuses ends the process with the loader's
// message, as in the game.
bool loadLevelData(const std::vector<uint8_t>& file, std::string* why);
// A hero dropped onto the ground below the restart point, as every attempt
// begins: from (startx, starty) down to the first pixel row whose cell below
// is solid, stopping at y 175.
void placeHeroAtStart(Figure* hero);

// One frame of the world as the level loop plays it, without drawing, input
// polling or timers: the animations, the monsters, the platforms (which pick
// the hero's platform), then the hero's step with the held keys, while he is
// in play.
void playWorldFrame(Figure* hero, int keys);

// Effect sounds heard since the last call (numbers of the sound table), in
// order; listening starts with the first call.
std::vector<int> takeHeardSounds();
// Name of sound n ("klack"), or its number.
std::string soundName(int n);

// What the trace shows of the hero and the game after a frame.
struct TraceState {
    Figure hero;
    int step, score, lives, stars, checkpoint, pushForce;
    std::string message;
};
TraceState captureTrace(const Figure& hero);
// Column headings of traceLine.
std::string traceHeading();
// One line for frame n: position, speed, image, state flags, and the events
// of the frame read from the difference to the previous state and the sounds
// heard (deaths, pick-ups, lives, the exit, the checkpoint).
std::string traceLine(int n, int keys, const TraceState& before, const TraceState& now, const std::vector<int>& sounds);
// Whether anything a trace line shows besides the frame number differs.
bool traceChanged(const TraceState& before, const TraceState& now, const std::vector<int>& sounds);
// The monsters in view and the platforms within a screen of the hero, as
// "  [m9@400,128 p0@512,96]", or "" when there are none.
std::string actorsNear();

// The inputs of a trace. A plain input list starts after the opening of the
// attempt (which runs first with nothing held). A replay (.rpl) or an input
// script with a "level NAME" line (a golden replay) holds every poll from
// the attempt's first frame, the opening included, exactly as the game and
// the replay tool feed it; its level and up-jumps setting come with it.
struct TraceInputs {
    std::vector<int> frames;  // held keys of each poll, in order
    bool fromStart;           // true: fed from the attempt's first frame (a replay or script)
    bool upJumps;             // "USE UP TO JUMP" as recorded (scripts and replays only)
    std::string levelName;    // the level a script or replay names, "" for a plain list
    int levelNumber;          // its number (1..10, -1 the test map), 0 for a plain list
};
// Reads the inputs of a trace from `text` read from `path` (a ".rpl" path is
// read as a replay file, not from text). False with the reason on failure.
bool readTraceInputs(const std::string& path, const std::string& text, TraceInputs* in, std::string* why);

// How a traced attempt ended.
constexpr int TRACE_INPUTS_DONE = 0;  // the inputs ran out with the attempt going on
constexpr int TRACE_WON = 1;          // the hero stood in the open exit: the next turn wins the level
constexpr int TRACE_LIFE_LOST = 2;    // the hero was gone: the next turn loses a life
constexpr int TRACE_LEFT = 3;         // the game left the level (abandoned or quit)
struct TraceEnd {
    int how;          // TRACE_ value
    int frame;        // the frame of play it happened in (for TRACE_INPUTS_DONE the last one played)
    TraceState last;  // the state after the last frame traced
};

// Starts a fresh headless run (six lives, score 0) on level `levelNumber`,
// loaded from `levelPath` when not null, as a replay starts: the game's own
// level start, then its own frame turns.
void traceBegin(int levelNumber, const char* levelPath, bool upJumps);
// Plays the inputs through the game's frame turn (frameTurn) on the level
// begun by traceBegin, and writes one line per frame in which something
// changed (every frame with `everyFrame`; with `actors` the monsters and
// platforms near the hero) to `out` when not null. Stops before the turn
// that would win the level or take a life, so the trace never runs the
// level's end (tally, saved progress, the closing story) or game over.
TraceEnd traceInputs(const TraceInputs& in, bool everyFrame, bool actors, std::FILE* out);
// "LEVEL WON in frame 813 of play" and the like.
std::string traceEndText(const TraceEnd& end);
