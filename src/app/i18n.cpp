/*
 * Holds the game's message table: one array of string constants, one per message number, with the
 * title-screen scroller as a single long entry built from adjacent literals between two runs of
 * blanks. Two compile-time checks tie the table's length and the width of the blank margin to
 * constants declared in the header, so adding or removing a message, or resizing the margin,
 * breaks the build until those constants agree.
 */
#include "app/i18n.h"

// As a macro that expands to a string literal, it is joined at compile time with the neighbouring
// literals into the one string of entry 96, so it adds no array element and shifts no message
// number; its width is checked at the end of the file.
#define CREDITS_MARGIN "                                        "

// Global language number, zero at start; this file only defines it and does not use it to pick
// strings.
int lang_id = 0;

// Each string's position, noted beside it, is its message number, so positions matter more than
// text: 18 and 23 both read PRESS START, and 24 and 44 both read NOT AVAILABLE, yet each keeps its
// own slot, and taking one out would renumber every message after it. Both the pointers and the
// text are const, so nothing can change the table through this array.
const char* const translation[] = {
    "IMPALED TO DEATH",                        // 0
    "FELL TO DEATH",                           // 1
    "SMASHED",                                 // 2
    "BLOWN UP",                                // 3
    "STABBED BY MASKY",                        // 4
    "STOPPED BY BEETLE",                       // 5
    "HIT BY WINGEDEYE",                        // 6
    "EATEN BY ACIDFISH",                       // 7
    "KILLED BY SKULL",                         // 8
    " HURRY:",                                 // 9
    "OXYGEN:",                                 // 10
    "-PAUSE-",                                 // 11
    "SUICIDE",                                 // 12
    "GO ON",                                   // 13
    "EXIT",                                    // 14
    "KWELT, RUN!",                             // 15
    "YOU FORGOT RINGS!",                       // 16
    "GO TO PAUSE MODE AND SUICIDE",            // 17
    "PRESS START",                             // 18
    "NEW GAME",                                // 19
    "CONTINUE",                                // 20
    "HISCORES",                                // 21
    "OPTIONS",                                 // 22
    "PRESS START",                             // 23
    "NOT AVAILABLE",                           // 24
    "CONFIGURE KEYS",                          // 25
    "PRESS START KEY",                         // 26
    "PRESS LEFT KEY",                          // 27
    "PRESS RIGHT KEY",                         // 28
    "PRESS UP KEY",                            // 29
    "PRESS DOWN KEY",                          // 30
    "PRESS JUMP KEY",                          // 31
    "PRESS PAUSE KEY",                         // 32
    "CONFIGURE PAD",                           // 33
    "PRESS START BUTTON",                      // 34
    "PRESS JUMP BUTTON",                       // 35
    "PRESS PAUSE BUTTON",                      // 36
    "MUSIC VOLUME",                            // 37
    "SFX VOLUME",                              // 38
    "SCREEN SETTINGS",                         // 39
    "BOXED 320 X 240",                         // 40
    "BOXED 640 X 480",                         // 41
    "FULL SCREEN",                             // 42
    "SCALING SETTINGS",                        // 43
    "NOT AVAILABLE",                           // 44
    "SIMPLE",                                  // 45
    "SCALE2X",                                 // 46
    "SCANLINE",                                // 47
    "BILINEAR AA",                             // 48
    "ANTIALIASING",                            // 49
    "(RESTART TO APPLY)",                      // 50
    "USE UP TO JUMP",                          // 51
    "YES",                                     // 52
    "NO",                                      // 53
    "SOUNDCHECK",                              // 54
    "RESET TO DEFAULT",                        // 55
    "BACK TO MENU",                            // 56
    "ALREADY USED, CHOOSE ANOTHER ONE",        // 57
    "ENTER YOUR NAME:",                        // 58
    "TIME UP",                                 // 59
    "DROWNED",                                 // 60
    "SURE TO QUIT?",                           // 61
    "PRESS LEFT FOR YES, PRESS RIGHT FOR NO",  // 62
    "ANY POSSIBLE HISCORE ENTRY WILL BE LOST", // 63
    "TIME BONUS",                              // 64
    "LIFE BONUS",                              // 65
    "CONGRATULATIONS",                         // 66
    "NEXT STAGE",                              // 67
    "COMING UP",                               // 68
    "YOU ARE SAFE!",                           // 69
    "THE END!",                                // 70
    "HAPPILY TOGETHER",                        // 71
    "SUDDENLY...",                             // 72
    "RINGS OR SHE DIES",                       // 73
    "SCORE",                                   // 74
    "GAME OVER!",                              // 75
    "CONTINUE?",                               // 76
    "CREDITS",                                 // 77
    "THIS PROJECT USES CODE OF",               // 78
    "THE FOLLOWING OPEN-SOURCE",               // 79
    "PROJECTS IN UNMODDED FORM:",              // 80
    "SDL, SDL MIXER, LIBMODPLUG",              // 81
    "AND ZLIB",                                // 82
    "YOU CAN GET THE SOURCE CODE",             // 83
    "OF THE MENTIONED LIBRARIES",              // 84
    "BY VISITING THE RESPECTIVE",              // 85
    "HOMEPAGES.",                              // 86
    "PRESS UP TO GO ON",                       // 87
    "ATTENTION",                               // 88
    "",                                        // 89
    "THIS GAME IS SERIOUSLY HARD",             // 90
    "AND REQUIRES A FAST BRAIN",               // 91
    "ALONG WITH FAST FINGERS.",                // 92
    "TAKE CARE OF YOURSELF AND",               // 93
    "YOUR PRECIOUS HARDWARE.",                 // 94
    "YOU HAVE BEEN WARNED!",                   // 95
    // 96: the title-screen scroller, framed by blanks so that it enters and leaves an empty line
    CREDITS_MARGIN
    "KWELT 3 - 2026 - A PLATFORM GAME BY THE KWELT 3 TEAM. WELCOME, "
    "PLAYERS! TEN LEVELS, ONE HERO AND A TIMER THAT NEVER WAITS: COLLECT "
    "EVERY RING, OPEN THE EXIT AND RUN BEFORE THE CLOCK REACHES ZERO. "
    "WATCH OUT FOR SPIKES, MINES, DEEP WATER, CRUMBLING FLOORS, CLOSING "
    "GATES AND PLATFORMS THAT CRUSH THE CARELESS. MASKY, THE BEETLE, THE "
    "WINGED EYE, THE ACID FISH AND THE SKULL ARE WAITING FOR YOU. GREETINGS "
    "TO EVERYBODY WHO PLAYS ON A HANDHELD OR ON A DESKTOP, TO EVERYBODY "
    "WHO TRIES A LEVEL ONE HUNDRED TIMES AND TO EVERYBODY WHO REACHES THE "
    "EXIT WITH ONE SECOND LEFT. THE KWELT 3 TEAM THANKS THE AUTHORS OF "
    "SDL, SDL MIXER, LIBMODPLUG AND ZLIB: WITHOUT THEIR LIBRARIES THERE "
    "WOULD BE NO PICTURE, NO SOUND, NO MUSIC AND NO DATA. TIP: KEEP AN EYE "
    "ON THE OXYGEN BAR UNDER WATER. GOOD LUCK IN LEVEL 10, YOU WILL NEED "
    "IT. HAVE FUN, STAY CALM, TAKE A BREAK WHEN YOUR FINGERS HURT AND COME "
    "BACK FOR THE NEXT TRY!"
    CREDITS_MARGIN,
    "SCREENSHOT SAVED:",                       // 97
};

// Counts the elements: the table holds 98 strings, numbered 0 through 97, so MESSAGES_PER_LANGUAGE
// times LANGUAGES must equal 98. Adding a message without raising those constants, or changing the
// constants without the table, stops compilation here.
static_assert(sizeof(translation) / sizeof(translation[0]) == MESSAGES_PER_LANGUAGE * LANGUAGES,
              "one full block of messages per language");
// sizeof of a string literal includes its terminating NUL, hence the minus one: a margin of 40
// blanks has sizeof 41, and 41 - 1 must equal CREDITS_MARGIN_BLANKS. Widening or narrowing the
// margin without updating that constant fails the build here.
static_assert(sizeof(CREDITS_MARGIN) - 1 == CREDITS_MARGIN_BLANKS, "the scroller's margin is 40 blanks");
