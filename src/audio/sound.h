// Sound effects and the music player. Owns the 13 effect samples, played by
// number on SDL_mixer's channels, and the module player: libmodplug renders
// the current tune straight into each audio buffer through SDL_mixer's music
// hook, with its own loop count and a fade-in of one volume step per buffer.
// The main thread loads, starts, stops and sets the volume; MP_HookMusic runs
// on SDL's audio thread, so every player variable it reads or writes is atomic.
//
// Looping is seamless at any buffer size: the hook finds the exact frame at
// which the tune's last row ends, rewinds it there and renders on from its
// start within the same buffer, on the beat. The notes still sounding at the
// end do not stop dead: libmodplug's short release of them (100 ms) is laid
// over the start of the next play. A tune with no plays left ends with that
// release, then silence, and the hook detaches; the module itself stays
// allocated until its owner calls stopMusic. The hook renders in the rate,
// sample format and channel count the device actually opened with.
#pragma once

#include <SDL_mixer.h>
#include <libmodplug/modplug.h>

#include <atomic>
#include <cstdint>

constexpr int SFX_KLONK = 0;
constexpr int SFX_KRACK = 1;
constexpr int SFX_AJ = 2;
constexpr int SFX_BLUBB = 3;
constexpr int SFX_JIPIE = 4;
constexpr int SFX_CHEW = 5;
constexpr int SFX_KNIRK = 6;
constexpr int SFX_TADA = 7;
constexpr int SFX_TRDOOR = 8;
constexpr int SFX_BOINK = 9;
constexpr int SFX_BAT = 10;
constexpr int SFX_KLACK = 11;
constexpr int SFX_SPLASH = 12;
constexpr int SFX_COUNT = 13;

constexpr int MUSIC_COUNT = 13;        // modules in the music archive
constexpr int MUSIC_TITLE_COUNT = 11;  // modules 0..10 have a display title
constexpr int MUSIC_LEVEL_COMPLETE = 11;
constexpr int MUSIC_JINGLE = 12;

constexpr int MP_MAX_VOLUME = 128;     // top of the music volume scale
constexpr int MP_LOOP_FOREVER = -1;    // mpLoops value: repeat until stopped
constexpr int MP_FADE_STEP_FRAMES = 1024;  // a fade step every this many frames at MP_FADE_STEP_RATE ...
constexpr int MP_FADE_STEP_RATE = 22050;   // ... so a fade-in lasts about 5.9 s whatever the buffer size
constexpr int MP_STEREO_SEPARATION = 64;   // libmodplug stereo separation (128 = its own default): a
                                           // module's left and right channels sit 4.4 dB to their side

extern const char* const snd_name[SFX_COUNT];             // archive names of the effects, by SFX_ number
extern Mix_Chunk* snd_data[SFX_COUNT];                    // loaded effects, null until loadSFX
extern const char* const musix[MUSIC_COUNT];              // archive names of the modules (extension "mod")
extern const char* const musix_titles[MUSIC_TITLE_COUNT]; // display titles of modules 0..10

// Player state shared with the audio thread.
extern std::atomic<ModPlugFile*> mp_music;  // module hooked into the mixer, null when no music plays
extern std::atomic<int> mp_volume;          // target music volume, 0..128; 128 at start
extern std::atomic<int> mp_fade;            // master volume now applied, 0..128; moves towards mp_volume
extern std::atomic<int> mp_delta;           // fade step per audio buffer; +1 during a fade-in
extern std::atomic<int> mpLoops;            // plays left: -1 forever, N > 0 plays in all, 0 as 1

// Renderer settings, applied whenever a module is loaded or started; main
// thread only. The eight quality settings are stored in the configuration.
extern int mpFlags;           // MODPLUG_ENABLE_ bits: 1 oversampling, 2 noise reduction, 4 reverb, 8 mega bass, 16 surround; 3 at start
extern int mpResamplingMode;  // 0 nearest, 1 linear, 2 spline, 3 FIR; 1 at start
extern int mpChannels;        // output channels the device opened with, set by MP_OpenAudio; 2 at start
extern int mpFrequency;       // output rate in Hz the device opened with, set by MP_OpenAudio; 0 until then
extern uint16_t mpFormat;     // output sample format the device opened with (AUDIO_ value); AUDIO_S16SYS at start
extern int mpReverbDepth;     // reverb level, 0..100
extern int mpReverbDelay;     // reverb delay in ms
extern int mpBassAmount;      // bass boost level, 0..100
extern int mpBassRange;       // bass boost cut-off in Hz
extern int mpSurroundDepth;   // surround level, 0..100
extern int mpSurroundDelay;   // surround delay in ms

// Mix_OpenAudio with the same arguments; remembers the rate, format and
// channel count the device actually opened with (they may differ from the
// request), or the requested ones when it failed. Returns Mix_OpenAudio's
// result (-1 on failure).
int MP_OpenAudio(int frequency, uint16_t format, int channels, int chunkSize);

// Loads all 13 effects from the sound archive; a missing or undecodable one
// ends the program.
void loadSFX();
void playSFX(int index);  // once, on the first free channel; dropped when all are busy
// Told the number of every effect playSFX is asked for, loaded or not; null in
// the game. Tests and the trace tool hear the game's sounds through it.
extern void (*sfxListener)(int index);
void freeSFX(int index);  // harmless for an effect that was never loaded

extern int musicWarned;  // 1 once a tune could not be loaded and that was said on standard error

// Module `index` from the music archive, or null when missing or rejected;
// the first such failure of the run warns on standard error (archive, entry,
// reason), later ones are silent.
// The caller owns it and releases it with stopMusic. For any index 0..12,
// found or not, sets mpLoops to -1 and applies the renderer settings.
ModPlugFile* loadMusic(int index);

// Starts `module` from its beginning at master volume mp_fade, playing it
// `loops` times (-1 forever). Null does nothing at all.
void MP_PlayMusic(ModPlugFile* module, int loops);
// As MP_PlayMusic, starting at master volume 1 and rising one step per audio
// buffer to mp_volume. Starts nothing when mp_volume <= 0 or module is null.
void MP_FadeInMusic(ModPlugFile* module, int loops);
// Sets the playing module's master volume, mp_volume and mp_fade to `volume`
// (0..128); ends a fade in progress.
void MP_VolumeMusic(int volume);
int MP_PlayingMusic();  // 1 while a module is hooked, else 0

// Detaches the music hook and releases `module`; null does nothing.
void stopMusic(ModPlugFile* module);

const char* getMusicTitle(int index);  // title of module 0..10; "" for any other index

// The music hook given to Mix_HookMusic; called on the audio thread for every
// output buffer of `length` bytes, with the module as `udata`.
void MP_HookMusic(void* udata, Uint8* stream, int length);

// Renders up to `frames` frames of `module` as 16-bit samples with the
// renderer's current channel count (1, or 2 when the device has two or
// more), stopping exactly where the tune's last row ends. Returns the frames
// of tune rendered and sets *ended when the tune ended within them; what
// `out` holds after them is libmodplug's release of the last notes. Used by
// the hook, and by the tools that measure a tune's length and its seam.
int MP_ReadSong(ModPlugFile* module, int16_t* out, int frames, bool* ended);
int MP_RenderChannels();  // channels MP_ReadSong renders: 1 or 2
