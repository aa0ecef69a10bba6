// modrender: plays a module through the game's own music player and writes
// what the player would hear to a WAV file, to listen to a tune and to read
// its figures.
//   modrender IN.mod OUT.wav [PLAYS [RATE [BUFFER]]]
// PLAYS (default 1) is how many times the tune plays back to back, as the
// game loops it; RATE (default 22050) the output rate in Hz; BUFFER (default
// 1024) the frames per audio buffer. The mixer opens on SDL's dummy driver
// and the hook is called buffer by buffer, so the file holds exactly the
// buffers the game's mixer would get, seams included, up to the end of the
// release of the last play's final notes. Prints the length of one play (up
// to where its last row ends), its loudness (BS.1770), its offset, and the
// RMS and peak level of the file in dBFS. musicmeasure prints the rest of a
// tune's figures.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "common/filewriters.h"
#include "common/musicmeasure.h"

namespace {

constexpr int DEFAULT_BUFFER_FRAMES = 1024;
constexpr int CHANNELS = 2;
constexpr int MAX_BUFFERS = 200000;  // about 2.5 hours at 44.1 kHz: a tune that never ends

double dbfs(double value) { return value > 0 ? 20.0 * std::log10(value / 32768.0) : -999.0; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr, "usage: modrender IN.mod OUT.wav [PLAYS [RATE [BUFFER]]]\n");
        return 1;
    }
    const int plays = argc > 3 ? std::atoi(argv[3]) : 1;
    const int rate = argc > 4 ? std::atoi(argv[4]) : 22050;
    const int bufferFrames = argc > 5 ? std::atoi(argv[5]) : DEFAULT_BUFFER_FRAMES;
    if (plays < 1 || rate < 4000 || rate > 96000 || bufferFrames < 16 || bufferFrames > 65536) {
        std::fprintf(stderr, "modrender: PLAYS must be at least 1, RATE 4000..96000 and BUFFER 16..65536\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!readFile(argv[1], bytes)) {
        std::fprintf(stderr, "modrender: cannot read %s\n", argv[1]);
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || MP_OpenAudio(rate, AUDIO_S16SYS, CHANNELS, bufferFrames) != 0) {
        std::fprintf(stderr, "modrender: cannot open the mixer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudio(1);  // only this program calls the hook

    // libmodplug fixes a module's timing from the settings in force when it
    // is loaded: start a first copy to apply the player's settings, then load
    // the copies that play.
    ModPlugFile* warmUp = ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
    if (warmUp == nullptr) {
        std::fprintf(stderr, "modrender: libmodplug rejects %s\n", argv[1]);
        return 1;
    }
    MP_PlayMusic(warmUp, 1);
    stopMusic(warmUp);

    // One play read straight from the player's renderer, up to where its
    // last row ends.
    ModPlugFile* probe = ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
    MP_PlayMusic(probe, 1);
    Mix_HookMusic(nullptr, nullptr);
    mp_music = nullptr;
    std::vector<int16_t> play;
    std::vector<int16_t> chunk(static_cast<size_t>(DEFAULT_BUFFER_FRAMES) * CHANNELS);
    bool ended = false;
    for (int i = 0; i < MAX_BUFFERS && !ended; i++) {
        const int n = MP_ReadSong(probe, chunk.data(), DEFAULT_BUFFER_FRAMES, &ended);
        play.insert(play.end(), chunk.begin(), chunk.begin() + n * CHANNELS);
    }
    const int songMs = ModPlug_GetLength(probe);
    stopMusic(probe);

    ModPlugFile* module = ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
    MP_PlayMusic(module, plays);
    std::vector<int16_t> samples;
    std::vector<int16_t> buffer(static_cast<size_t>(bufferFrames) * CHANNELS, 0);
    for (int i = 0; i < MAX_BUFFERS && MP_PlayingMusic(); i++) {
        MP_HookMusic(module, reinterpret_cast<Uint8*>(buffer.data()), bufferFrames * CHANNELS * 2);
        samples.insert(samples.end(), buffer.begin(), buffer.end());
    }
    stopMusic(module);
    Mix_CloseAudio();
    SDL_Quit();

    // The last buffer is padded with silence after the release of the final notes.
    const size_t release = static_cast<size_t>(rate / 10) * CHANNELS;
    samples.resize(std::min(samples.size(), play.size() * static_cast<size_t>(plays) + release));
    double energy = 0, peak = 0;
    for (int16_t s : samples) {
        energy += static_cast<double>(s) * s;
        peak = std::max(peak, std::fabs(static_cast<double>(s)));
    }
    const double rms = samples.empty() ? 0.0 : std::sqrt(energy / static_cast<double>(samples.size()));
    if (!writeWAV16(argv[2], rate, CHANNELS, samples)) {
        std::fprintf(stderr, "modrender: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("play %.3f s (libmodplug counts %d ms)  loudness %.1f LUFS  DC %+.3f %%  rms %.1f dBFS  peak %.1f dBFS\n",
                static_cast<double>(play.size() / CHANNELS) / rate, songMs, integratedLoudness(play, rate),
                dcOffset(play) * 100.0, dbfs(rms), dbfs(peak));
    return 0;
}
