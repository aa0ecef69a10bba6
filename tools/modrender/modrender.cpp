// modrender: plays a module through the game's own music player and writes
// what the player would hear to a WAV file, to listen to a tune and to read
// its figures.
//   modrender IN.mod OUT.wav [PLAYS [RATE]]
// PLAYS (default 1) is how many times the tune plays back to back, as the
// game loops it; RATE (default 22050) the output rate in Hz. The mixer opens
// on SDL's dummy driver and the hook is called buffer by buffer, so the file
// holds exactly the buffers the game's mixer would get, seams included.
// Prints the length of one play, the RMS and the peak level in dBFS.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "common/filewriters.h"

namespace {

constexpr int BUFFER_FRAMES = 1024;
constexpr int CHANNELS = 2;
constexpr int BUFFER_BYTES = BUFFER_FRAMES * CHANNELS * 2;
constexpr int MAX_BUFFERS = 200000;  // about 2.5 hours at 44.1 kHz: a tune that never ends

double dbfs(double value) { return value > 0 ? 20.0 * std::log10(value / 32768.0) : -999.0; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: modrender IN.mod OUT.wav [PLAYS [RATE]]\n");
        return 1;
    }
    const int plays = argc > 3 ? std::atoi(argv[3]) : 1;
    const int rate = argc > 4 ? std::atoi(argv[4]) : 22050;
    if (plays < 1 || rate < 4000 || rate > 96000) {
        std::fprintf(stderr, "modrender: PLAYS must be at least 1 and RATE 4000..96000\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!readFile(argv[1], bytes)) {
        std::fprintf(stderr, "modrender: cannot read %s\n", argv[1]);
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || MP_OpenAudio(rate, AUDIO_S16LSB, CHANNELS, BUFFER_FRAMES) != 0) {
        std::fprintf(stderr, "modrender: cannot open the mixer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudio(1);  // only this program calls the hook

    // libmodplug fixes a module's timing from the settings in force when it
    // is loaded: start a first copy to apply the player's settings, then load
    // the copy that plays.
    ModPlugFile* warmUp = ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
    if (warmUp == nullptr) {
        std::fprintf(stderr, "modrender: libmodplug rejects %s\n", argv[1]);
        return 1;
    }
    MP_PlayMusic(warmUp, 1);
    stopMusic(warmUp);

    // One play read straight from the renderer gives the tune's own length.
    ModPlugFile* probe = ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
    size_t playBytes = 0;
    std::vector<uint8_t> chunk(BUFFER_BYTES);
    for (int i = 0; i < MAX_BUFFERS; i++) {
        const int n = ModPlug_Read(probe, chunk.data(), BUFFER_BYTES);
        playBytes += static_cast<size_t>(n > 0 ? n : 0);
        if (n < BUFFER_BYTES)
            break;
    }
    ModPlug_Unload(probe);

    ModPlugFile* module = ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
    const int songMs = ModPlug_GetLength(module);
    MP_PlayMusic(module, plays);
    std::vector<int16_t> samples;
    for (int i = 0; i < MAX_BUFFERS && MP_PlayingMusic(); i++) {
        std::vector<int16_t> buffer(BUFFER_FRAMES * CHANNELS, 0);
        MP_HookMusic(module, reinterpret_cast<Uint8*>(buffer.data()), BUFFER_BYTES);
        samples.insert(samples.end(), buffer.begin(), buffer.end());
    }
    stopMusic(module);
    Mix_CloseAudio();
    SDL_Quit();

    // The last buffer is padded with silence after the final play.
    const size_t played = std::min(samples.size(), playBytes / 2 * static_cast<size_t>(plays));
    samples.resize(played);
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
    std::printf("play %.3f s (libmodplug counts %d ms)  rms %.1f dBFS  peak %.1f dBFS\n",
                static_cast<double>(playBytes) / (rate * CHANNELS * 2), songMs, dbfs(rms), dbfs(peak));
    return 0;
}
