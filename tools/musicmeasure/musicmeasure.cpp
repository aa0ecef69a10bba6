// musicmeasure: renders tunes through the game's own music player and prints
// the figures they are judged by.
//   musicmeasure [--rate HZ] [--buffers N,N,...] [--sfx DIR] [--melody N] [--table] [--wav DIR] SCORE.txt...
// For each score (built into a module as the game's build does):
//   loop      one play, up to where the last row ends
//   LUFS      integrated loudness (BS.1770: K-weighting, gating)
//   DC        mean of the whole play, in % of full scale
//   speaker   level through a 300 Hz high-pass (a handheld's small speaker),
//             power in dB full scale
//   >1 kHz    share of the power above 1 kHz
//   melody    each channel rendered alone: power in 250-4000 Hz of the
//             melody channel (the score's `melody N`, or --melody N for
//             scores that do not say) against each other one
//   balance   each channel alone: dB to one side (+ left)
//   seam      two plays through the hook at each buffer size: the longest
//             silence around the seam, the level of the last 100 ms before
//             it against the last 100 ms before the tune's other pattern
//             ends (a dip is negative), and how far the next play starts
//             from the beat the last row sets (ms)
// With --sfx DIR (the folder of the effect patches), also each effect's
// loudest 400 ms at the default effect volume against the tune (LU), and the
// share of placements, every 50 ms over the play, at which an effect laid
// over the tune at the default volumes clips.
// --table prints the rows of the music table in assets/music/README.md.
// --wav DIR writes what was measured to listen to: NAME.wav (one play),
// NAME-chN.wav (channel N alone) and NAME-seam-B.wav (two plays through
// the hook at B-frame buffers).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main.h"
#include "audio/sound.h"
#include "common/filewriters.h"
#include "common/modwriter.h"
#include "common/musicmeasure.h"
#include "common/sfxsynth.h"
#include "game/options.h"

namespace {

constexpr int DEFAULT_RATE = 22050;
constexpr int TRACK_FRAMES = 32;          // read size while following the rows
constexpr int READ_FRAMES = 4096;
constexpr double MAX_SECONDS = 600.0;     // a tune that never ends
constexpr double SEAM_WINDOW_S = 0.3;     // searched on each side of the seam
constexpr double BAR_END_S = 0.1;         // the stretch before a bar's end that is compared
constexpr double MATCH_AT_S = 0.15;       // where the start of a play is recognised, past the release
constexpr int MATCH_FRAMES = 256;
constexpr int QUIET = 2;                  // |sample| this small counts as silence
constexpr double PLACEMENT_S = 0.05;
constexpr int DEFAULT_BUFFERS[] = {512, 2048, 4096};

struct Row {
    size_t start;   // frame at which the row begins
    int order;      // order-list position
    int frames;     // its length: speed x frames per tick
};

struct Play {
    std::vector<int16_t> samples;  // one play, interleaved stereo
    std::vector<Row> rows;         // filled when followed
};

int tickFrames(int rate, int tempo) { return tempo > 0 ? rate * 640 / (tempo * 256) : 0; }

// Loads a module with the player's settings in force: libmodplug fixes the
// rate, channels and stereo separation when a module is loaded.
ModPlugFile* loadModule(const std::vector<uint8_t>& bytes)
{
    return ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
}

void applyPlayerSettings(const std::vector<uint8_t>& anyModule)
{
    ModPlugFile* warmUp = loadModule(anyModule);
    if (warmUp == nullptr)
        return;
    MP_PlayMusic(warmUp, 1);
    stopMusic(warmUp);
}

// One play read straight from the player's renderer, as the hook renders it.
Play onePlay(const std::vector<uint8_t>& bytes, int rate, bool followRows)
{
    Play play;
    ModPlugFile* module = loadModule(bytes);
    if (module == nullptr)
        return play;
    MP_PlayMusic(module, 1);  // volume and rewind as the game starts a tune
    Mix_HookMusic(nullptr, nullptr);
    mp_music = nullptr;
    const int chunk = followRows ? TRACK_FRAMES : READ_FRAMES;
    std::vector<int16_t> buffer(static_cast<size_t>(chunk) * 2);
    bool ended = false;
    int lastOrder = -1, lastRow = -1;
    while (!ended && play.samples.size() < MAX_SECONDS * rate * 2) {
        const size_t at = play.samples.size() / 2;
        const int n = MP_ReadSong(module, buffer.data(), chunk, &ended);
        play.samples.insert(play.samples.end(), buffer.begin(), buffer.begin() + n * 2);
        // Past its end the renderer reports a position after the last order.
        if (!followRows || n <= 0 || ended)
            continue;
        const int order = ModPlug_GetCurrentOrder(module), row = ModPlug_GetCurrentRow(module);
        if (order != lastOrder || row != lastRow)
            play.rows.push_back({at, order,
                                 ModPlug_GetCurrentSpeed(module) * tickFrames(rate, ModPlug_GetCurrentTempo(module))});
        lastOrder = order;
        lastRow = row;
    }
    ModPlug_Unload(module);
    return play;
}

// Two plays through the game's hook, buffer by buffer, until it detaches.
std::vector<int16_t> twoPlays(const std::vector<uint8_t>& bytes, int bufferFrames, int rate)
{
    std::vector<int16_t> out;
    ModPlugFile* module = loadModule(bytes);
    if (module == nullptr)
        return out;
    MP_PlayMusic(module, 2);
    std::vector<int16_t> buffer(static_cast<size_t>(bufferFrames) * 2);
    while (MP_PlayingMusic() && out.size() < MAX_SECONDS * rate * 4) {
        MP_HookMusic(module, reinterpret_cast<Uint8*>(buffer.data()), bufferFrames * 4);
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
    stopMusic(module);
    return out;
}

// The song with every channel but `keep` (0..3) silenced; the effects that
// steer the whole song (jumps, breaks, speed, pattern loops and delays) stay.
ModSong soloChannel(const ModSong& song, int keep)
{
    ModSong solo = song;
    for (ModPattern& p : solo.patterns)
        for (auto& row : p.cells)
            for (int ch = 0; ch < MOD_CHANNELS; ch++) {
                if (ch == keep)
                    continue;
                ModCell& c = row[ch];
                c.period = 0;
                c.sample = 0;
                if (c.effect != 0xB && c.effect != 0xD && c.effect != 0xE && c.effect != 0xF) {
                    c.effect = 0;
                    c.param = 0;
                }
            }
    return solo;
}

struct Seam {
    int buffer = 0;
    double gapMs = 0;
    double dipDb = 0;
    double beatMs = 0;
};

Seam measureSeam(const std::vector<uint8_t>& bytes, const Play& play, int bufferFrames, int rate,
                 const std::string& wavPath)
{
    Seam seam;
    seam.buffer = bufferFrames;
    const std::vector<int16_t> out = twoPlays(bytes, bufferFrames, rate);
    if (!wavPath.empty())
        writeWAV16(wavPath, rate, 2, out);
    const size_t frames = play.samples.size() / 2;
    if (frames == 0 || play.rows.size() < 2)
        return seam;
    // Recognise the second play by a stretch of the first, past the release.
    size_t at = static_cast<size_t>(MATCH_AT_S * rate);
    while (at + MATCH_FRAMES < frames && rmsDb(play.samples, at, at + MATCH_FRAMES) < -50.0)
        at += MATCH_FRAMES;
    const std::vector<int16_t> pattern(play.samples.begin() + static_cast<long>(at * 2),
                                       play.samples.begin() + static_cast<long>(std::min(frames, at + MATCH_FRAMES) * 2));
    const size_t window = static_cast<size_t>(SEAM_WINDOW_S * rate);
    const size_t found = bestMatch(out, pattern, frames + at - std::min(window, frames + at), frames + at + window);
    const size_t second = found - at;

    // The beat: the next play is due where the grid of ordinary rows (the
    // most common length) puts it: rows of another length at the very end
    // count as ordinary ones.
    std::vector<int> lengths;
    for (const Row& r : play.rows)
        lengths.push_back(r.frames);
    std::sort(lengths.begin(), lengths.end());
    int ordinary = lengths[0], bestRun = 0;
    for (size_t i = 0; i < lengths.size();) {
        size_t j = i;
        while (j < lengths.size() && lengths[j] == lengths[i])
            j++;
        if (static_cast<int>(j - i) > bestRun) {
            bestRun = static_cast<int>(j - i);
            ordinary = lengths[i];
        }
        i = j;
    }
    size_t odd = play.rows.size();
    while (odd > 0 && play.rows[odd - 1].frames != ordinary)
        odd--;
    double due = 0;
    for (size_t i = 0; i < play.rows.size(); i++)
        due += i < odd ? play.rows[i].frames : ordinary;
    seam.beatMs = (static_cast<double>(second) - due) * 1000.0 / rate;
    seam.gapMs = longestSilence(out, second - std::min(second, window), second + window, QUIET) * 1000.0 / rate;

    const size_t tail = static_cast<size_t>(BAR_END_S * rate);
    std::vector<double> ends;
    for (size_t i = 1; i < play.rows.size(); i++)
        if (play.rows[i].order != play.rows[i - 1].order && play.rows[i].start >= tail)
            ends.push_back(rmsDb(play.samples, play.rows[i].start - tail, play.rows[i].start));
    if (!ends.empty() && second >= tail) {
        std::sort(ends.begin(), ends.end());
        seam.dipDb = rmsDb(out, second - tail, second) - ends[ends.size() / 2];
    }
    return seam;
}

struct Effect {
    std::string name;
    std::vector<int16_t> mono;
    double lufs = SILENT_LUFS;  // loudest 400 ms at the default effect volume, on both sides
};

std::vector<Effect> loadEffects(const std::string& folder)
{
    std::vector<Effect> effects;
    const int volume = volumeToMixer(DEFAULT_SFX_PERCENT);
    for (const char* name : snd_name) {
        std::vector<uint8_t> bytes;
        const std::string path = folder + "/" + name + ".sfx";
        SfxPatch patch;
        std::string why;
        if (!readFile(path, bytes) || !parseSfx(std::string(bytes.begin(), bytes.end()), patch, &why)) {
            std::fprintf(stderr, "musicmeasure: %s: %s\n", path.c_str(), why.empty() ? "cannot read" : why.c_str());
            continue;
        }
        Effect e;
        e.name = name;
        e.mono = renderSfx(patch);
        std::vector<int16_t> stereo(e.mono.size() * 2);
        for (size_t i = 0; i < e.mono.size(); i++)
            stereo[i * 2] = stereo[i * 2 + 1] = static_cast<int16_t>(e.mono[i] * volume / 128);
        e.lufs = loudestMomentary(stereo, patch.rate);
        effects.push_back(e);
    }
    return effects;
}

std::string baseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind(".txt");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int usage()
{
    std::fprintf(stderr, "usage: musicmeasure [--rate HZ] [--buffers N,N,...] [--sfx DIR] [--melody N] [--table] "
                         "[--wav DIR] SCORE.txt...\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int rate = DEFAULT_RATE;
    std::vector<int> buffers(std::begin(DEFAULT_BUFFERS), std::end(DEFAULT_BUFFERS));
    std::string sfxFolder;
    std::string wavFolder;
    bool table = false;
    int defaultMelody = 0;
    std::vector<std::string> scores;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--rate" && i + 1 < argc) {
            rate = std::atoi(argv[++i]);
        } else if (a == "--buffers" && i + 1 < argc) {
            buffers.clear();
            std::string list = argv[++i];
            for (size_t at = 0; at < list.size();) {
                size_t comma = list.find(',', at);
                buffers.push_back(std::atoi(list.substr(at, comma - at).c_str()));
                at = comma == std::string::npos ? list.size() : comma + 1;
            }
        } else if (a == "--sfx" && i + 1 < argc) {
            sfxFolder = argv[++i];
        } else if (a == "--melody" && i + 1 < argc) {
            defaultMelody = std::atoi(argv[++i]);
            if (defaultMelody < 1 || defaultMelody > MOD_CHANNELS)
                return usage();
        } else if (a == "--wav" && i + 1 < argc) {
            wavFolder = argv[++i];
        } else if (a == "--table") {
            table = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            scores.push_back(a);
        }
    }
    if (scores.empty() || rate < 8000 || rate > 96000)
        return usage();
    for (int b : buffers)
        if (b < 16 || b > 65536)
            return usage();

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || MP_OpenAudio(rate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "musicmeasure: cannot open the mixer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudio(1);  // only this program calls the hook
    const std::vector<Effect> effects = sfxFolder.empty() ? std::vector<Effect>() : loadEffects(sfxFolder);
    const int sfxVolume = volumeToMixer(DEFAULT_SFX_PERCENT);

    if (!table)
        for (const Effect& e : effects) {
            int peak = 0;
            for (int16_t v : e.mono)
                peak = std::max(peak, std::abs(static_cast<int>(v)));
            std::printf("effect %-7s loudest 400 ms %.1f LUFS at the default volume, peak %.1f dBFS\n", e.name.c_str(),
                        e.lufs, 20.0 * std::log10(std::max(peak, 1) / 32768.0));
        }
    if (table) {
        std::printf("| Tune | One play | LUFS | Speaker | Melody lead | DC | Above 1 kHz | Widest pan | Seam at");
        for (size_t i = 0; i < buffers.size(); i++)
            std::printf("%s%d", i ? " / " : " ", buffers[i]);
        std::printf(" frames: gap, last 100 ms, beat |%s\n", effects.empty() ? "" : " Effects, clipping |");
        std::printf("|---|---|---|---|---|---|---|---|---|%s\n", effects.empty() ? "" : "---|");
    }
    int status = 0;
    bool settingsApplied = false;
    for (const std::string& path : scores) {
        const std::string name = baseName(path);
        std::vector<uint8_t> text;
        ModSong song;
        std::string why;
        std::vector<uint8_t> bytes;
        if (!readFile(path, text) || !parseScore(std::string(text.begin(), text.end()), song, &why) ||
            !encodeMOD(song, bytes, &why)) {
            std::fprintf(stderr, "musicmeasure: %s: %s\n", path.c_str(), why.empty() ? "cannot read" : why.c_str());
            status = 1;
            continue;
        }
        if (!settingsApplied) {
            applyPlayerSettings(bytes);
            settingsApplied = true;
        }
        const Play play = onePlay(bytes, rate, true);
        const size_t frames = play.samples.size() / 2;
        if (frames == 0) {
            std::fprintf(stderr, "musicmeasure: %s: libmodplug renders nothing\n", path.c_str());
            status = 1;
            continue;
        }
        if (!wavFolder.empty())
            writeWAV16(wavFolder + "/" + name + ".wav", rate, 2, play.samples);
        const double lufs = integratedLoudness(play.samples, rate);
        const double speaker = bandPowerDb(play.samples, rate, SPEAKER_HIGH_PASS_HZ, 0);
        const double bright = shareAbove(play.samples, rate, BRIGHT_HZ);
        const double dc = dcOffset(play.samples);

        double band[MOD_CHANNELS], balance[MOD_CHANNELS];
        for (int ch = 0; ch < MOD_CHANNELS; ch++) {
            std::vector<uint8_t> soloBytes;
            encodeMOD(soloChannel(song, ch), soloBytes, &why);
            const Play solo = onePlay(soloBytes, rate, false);
            band[ch] = bandPowerDb(solo.samples, rate, MELODY_LOW_HZ, MELODY_HIGH_HZ);
            if (!wavFolder.empty())
                writeWAV16(wavFolder + "/" + name + "-ch" + std::to_string(ch + 1) + ".wav", rate, 2, solo.samples);
            balance[ch] = balanceDb(solo.samples);
        }
        double lead = 999;  // melody over its loudest accompanying channel in the band
        const int melody = (song.melody > 0 ? song.melody : defaultMelody) - 1;
        if (melody >= 0)
            for (int ch = 0; ch < MOD_CHANNELS; ch++)
                if (ch != melody && band[ch] > SILENT_LUFS)
                    lead = std::min(lead, band[melody] - band[ch]);
        double wide = 0;
        for (double b : balance)
            wide = std::max(wide, std::fabs(b));

        std::vector<Seam> seams;
        for (int b : buffers)
            seams.push_back(measureSeam(bytes, play, b, rate,
                                        wavFolder.empty() ? "" : wavFolder + "/" + name + "-seam-" + std::to_string(b) + ".wav"));

        double sfxLow = 999, sfxHigh = -999, clipWorst = 0, clipAll = 0;
        std::string sfxOut, clipName;
        if (!effects.empty()) {
            std::vector<size_t> starts;
            for (size_t at = 0; at < frames; at += static_cast<size_t>(PLACEMENT_S * rate))
                starts.push_back(at);
            for (const Effect& e : effects) {
                const double rel = e.lufs - lufs;
                sfxLow = std::min(sfxLow, rel);
                sfxHigh = std::max(sfxHigh, rel);
                if (rel < 1.0 || rel > 8.0)
                    sfxOut += " " + e.name + (rel < 1.0 ? " " : " +") + std::to_string(rel).substr(0, 4);
                const double share = clippingShare(play.samples, e.mono, sfxVolume, starts);
                clipAll += share / static_cast<double>(effects.size());
                if (share > clipWorst) {
                    clipWorst = share;
                    clipName = e.name;
                }
            }
        }

        if (table) {
            char leadText[32] = "—";
            if (melody >= 0)
                std::snprintf(leadText, sizeof(leadText), "%+.1f dB", lead);
            std::printf("| %s | %.1f s | %.1f | %.1f dB | %s | %+.2f %% | %.1f %% | %.1f dB |", name.c_str(),
                        static_cast<double>(frames) / rate, lufs, speaker, leadText, dc * 100.0, bright * 100.0, wide);
            for (size_t i = 0; i < seams.size(); i++)
                std::printf("%s%.0f ms, %+.1f dB, %+.1f ms", i ? " / " : " ", seams[i].gapMs, seams[i].dipDb,
                            seams[i].beatMs);
            if (!effects.empty())
                std::printf(" | %+.1f..%+.1f LU, %.3f %%", sfxLow, sfxHigh, clipAll * 100.0);
            std::printf(" |\n");
            std::fflush(stdout);
            continue;
        }
        std::printf("%s\n", name.c_str());
        std::printf("  loop %.3f s  loudness %.1f LUFS  DC %+.3f %%  speaker (300 Hz high-pass) %.1f dB  "
                    "above 1 kHz %.1f %%\n",
                    static_cast<double>(frames) / rate, lufs, dc * 100.0, speaker, bright * 100.0);
        std::printf("  250-4000 Hz by channel:");
        for (int ch = 0; ch < MOD_CHANNELS; ch++)
            std::printf(" %d%s %.1f dB", ch + 1, ch == melody ? "(melody)" : "", band[ch]);
        if (melody >= 0)
            std::printf("  melody leads by %+.1f dB\n", lead);
        else
            std::printf("  (no 'melody N' in the score)\n");
        std::printf("  balance by channel (+ left):");
        for (int ch = 0; ch < MOD_CHANNELS; ch++)
            std::printf(" %d %+.1f dB", ch + 1, balance[ch]);
        std::printf("  widest %.1f dB\n", wide);
        for (const Seam& s : seams)
            std::printf("  seam at %5d-frame buffers: gap %.1f ms  last 100 ms %+.1f dB against other pattern ends  "
                        "next play %+.1f ms from the beat\n",
                        s.buffer, s.gapMs, s.dipDb, s.beatMs);
        if (!effects.empty())
            std::printf("  effects: loudest 400 ms %+.1f..%+.1f LU against the tune%s%s; clipping %.3f %% of "
                        "placements (worst %s %.3f %%)\n",
                        sfxLow, sfxHigh, sfxOut.empty() ? "" : ", outside +1..+8:", sfxOut.c_str(), clipAll * 100.0,
                        clipName.empty() ? "none" : clipName.c_str(), clipWorst * 100.0);
        std::fflush(stdout);
    }
    Mix_CloseAudio();
    SDL_Quit();
    return status;
}
