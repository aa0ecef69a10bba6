// The music player driven from the main thread while SDL's audio thread
// really renders: starts, restarts, fades, volume changes, loads and stops
// at irregular moments (a fixed pattern of short waits) against a mixer with
// short buffers.
// Its worth is in the ThreadSanitizer build (see the README), which reports
// any unsynchronised access between the two threads; in the ordinary builds
// it checks that the player and the mixer agree once the music settles.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <libmodplug/modplug.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "common/filewriters.h"
#include "common/rgawrite.h"
#include "store/winrga.h"
#include "support_paths.h"

namespace {

constexpr int RATE = 22050;
constexpr int BUFFER_FRAMES = 256;  // about 12 ms: many buffers per test
constexpr int ROUNDS = 240;

// Waits (bounded) until the audio thread has ended the tune; false when it
// was still playing when the wait gave up.
bool waitForSilence()
{
    for (int i = 0; i < 2000 && MP_PlayingMusic(); i++)
        SDL_Delay(2);
    return MP_PlayingMusic() == 0;
}

}  // namespace

TEST(AudioThread, PlayerAndMixerAgreeWhileTheAudioThreadRenders)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(MP_OpenAudio(RATE, AUDIO_S16LSB, 2, BUFFER_FRAMES), 0) << Mix_GetError();
    SDL_PauseAudio(0);

    const std::vector<uint8_t> shortTune = fileBytes(sourceDir() + "/fuzz/corpus/module/ok-four-ticks");
    const std::vector<uint8_t> longTune = fileBytes(sourceDir() + "/fuzz/corpus/module/ok-longer-tune");
    ASSERT_FALSE(shortTune.empty());
    ASSERT_FALSE(longTune.empty());
    std::string why;
    const std::vector<uint8_t> archive =
        encodeRGA({{std::string(musix[1]) + ".mod", shortTune}, {std::string(musix[2]) + ".mod", longTune}}, &why);
    ASSERT_FALSE(archive.empty()) << why;
    ASSERT_TRUE(writeFile("audiothread.rga", archive));
    setArchivePath(RGA_MUSIC, "audiothread.rga");

    ModPlugFile* playing = nullptr;
    for (int round = 0; round < ROUNDS; round++) {
        // Loading while the previous tune still plays, as a level change does.
        ModPlugFile* next = loadMusic(1 + round % 2);
        ASSERT_NE(next, nullptr) << "round " << round;
        stopMusic(playing);
        switch (round % 4) {
        case 0: MP_PlayMusic(next, 1); break;
        case 1: MP_FadeInMusic(next, 2); break;
        case 2: MP_PlayMusic(next, MP_LOOP_FOREVER); break;
        default: MP_FadeInMusic(next, MP_LOOP_FOREVER); break;
        }
        playing = next;
        if (round % 3 == 0)
            MP_VolumeMusic((round * 37) % (MP_MAX_VOLUME + 1));
        if (round % 5 == 0)
            MP_PlayMusic(playing, 1);  // a restart of the tune being rendered
        SDL_Delay(static_cast<Uint32>(round % 7));
    }
    // A short tune played once ends on the audio thread and takes its hook with it.
    ModPlugFile* last = loadMusic(1);
    ASSERT_NE(last, nullptr);
    stopMusic(playing);
    MP_VolumeMusic(MP_MAX_VOLUME);
    MP_PlayMusic(last, 1);
    EXPECT_TRUE(waitForSilence());
    SDL_LockAudio();
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    SDL_UnlockAudio();
    EXPECT_EQ(mpLoops.load(), 0);
    stopMusic(last);

    setArchivePath(RGA_MUSIC, "");
    Mix_CloseAudio();
    SDL_Quit();
}
