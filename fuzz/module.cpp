// The music path: a module packed into the music archive under the title
// tune's key, loaded by number, started and rendered through the music hook
// the way the mixer calls it, then stopped. No audio device is needed: the
// hook is called directly, one buffer at a time.
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "audio/sound.h"
#include "common/rgawrite.h"
#include "harness.h"
#include "store/winrga.h"

namespace {

constexpr int RATE = 22050;            // the game's mixer rate
constexpr int BUFFER_BYTES = 1024 * 4;  // one mixer buffer, 16-bit stereo
constexpr int MAX_BUFFERS = 24;        // rendered per input, about a second

void check(bool ok, const char* what)
{
    if (!ok)
        fuzzFail("module", what);
}

}  // namespace

int fuzzModule(const uint8_t* data, size_t size)
{
    // As MP_OpenAudio leaves them, without opening a device.
    mpFrequency = RATE;
    mpChannels = 2;

    std::string why;
    const std::vector<uint8_t> archive =
        encodeRGA({{std::string(musix[0]) + ".mod", std::vector<uint8_t>(data, data + size)}}, &why);
    check(!archive.empty(), "cannot pack the module");
    setArchivePath(RGA_MUSIC, fuzzScratchFile(".rga", archive.data(), archive.size()));

    ModPlugFile* module = loadMusic(0);
    check(mpLoops.load() == MP_LOOP_FOREVER, "loading did not reset the play count");
    setArchivePath(RGA_MUSIC, "");
    if (module == nullptr)
        return FUZZ_REFUSED;

    // Two plays, so that the end of the tune and the rewind are both reached
    // when the tune is short.
    MP_VolumeMusic(MP_MAX_VOLUME);
    MP_PlayMusic(module, 2);
    check(MP_PlayingMusic() == 1 && Mix_GetMusicHookData() == module, "a started tune is not hooked");
    static uint8_t buffer[BUFFER_BYTES];
    for (int i = 0; i < MAX_BUFFERS && MP_PlayingMusic(); i++)
        MP_HookMusic(Mix_GetMusicHookData(), buffer, BUFFER_BYTES);
    check((MP_PlayingMusic() == 1) == (Mix_GetMusicHookData() == module), "playing flag and hook disagree");
    stopMusic(module);
    check(MP_PlayingMusic() == 0 && Mix_GetMusicHookData() == nullptr, "a stopped tune is still hooked");
    return FUZZ_ACCEPTED;
}
