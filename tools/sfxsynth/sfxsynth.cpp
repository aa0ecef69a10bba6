// sfxsynth: renders a sound-effect patch to a 16-bit mono WAV file.
//   sfxsynth PATCH.sfx OUT.wav
//
// A patch is text, one setting per line; '#' starts a comment. Lines before
// the first "layer" set up the whole sound:
//   rate HZ          sample rate (default 22050, the game's mixer rate)
//   length S         total length in seconds (default: where the last layer ends)
//   fade MS          fade at the start and the end of the sound (default 4)
//   peak DB          scale so the loudest sample sits at DB dBFS (default -3)
//   rms DB           scale so the RMS level is DB dBFS ...
//   gain DB          ... or just apply a gain
//   ceiling DB       whatever the levelling, the peak never exceeds this (default -1)
//   limit DB         peaks above DB dBFS are bent softly towards the ceiling
//                    instead of the whole sound being turned down to it
//   seed N           noise seed (default 1); the same patch always renders the same
// Each "layer" line starts one oscillator; the lines after it describe it:
//   wave sine|square [DUTY]|triangle|saw|noise|pink|pluck [BRIGHTNESS]
//                    pluck: a plucked string (Karplus-Strong), BRIGHTNESS 0..1
//                    (default 0.5) keeps more of its overtones
//   start S          when the layer begins, seconds from the sound's start
//   length S         how long it lasts (required)
//   freq CURVE       pitch in Hz; for noise the sample-and-hold rate (omit for plain noise)
//   vibrato HZ SEMI  pitch wobble: rate and peak depth in semitones
//   tremolo HZ DEPTH amplitude wobble, DEPTH 0..1
//   env flat | env adsr A D S R | env exp A T
//                    adsr: attack, decay, sustain level 0..1, release ending with
//                    the layer; exp: attack, then decay with time constant T
//   filter lowpass|highpass|bandpass CURVE [q Q] [stages N]
//                    resonant filter, cutoff in Hz; N filters in series (1..4)
//   gain DB          layer gain
//   chord SEMI...    sound the layer as a chord: one note per interval, in
//                    semitones from freq (1 to 6 of them, -24..24, fractions detune)
//   repeat N EVERY [GAINSTEP [PITCHSTEP]]
//                    N copies EVERY seconds apart, each GAINSTEP dB and
//                    PITCHSTEP semitones from the one before
// A CURVE is [lin|exp] V0 {T:V} [VEND]: V0 at the layer's start, V at T seconds
// into the layer, VEND at its end; moves between points are exponential unless
// "lin" is given. Every layer fades over 1 ms at both ends, so none clicks.
#include <cstdio>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/sfxsynth.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfxsynth PATCH.sfx OUT.wav\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!readFile(argv[1], bytes)) {
        std::fprintf(stderr, "sfxsynth: cannot read %s\n", argv[1]);
        return 1;
    }
    SfxPatch patch;
    std::string why;
    if (!parseSfx(std::string(bytes.begin(), bytes.end()), patch, &why)) {
        std::fprintf(stderr, "sfxsynth: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    if (!writeWAV16(argv[2], patch.rate, 1, renderSfx(patch))) {
        std::fprintf(stderr, "sfxsynth: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
