// Starting a tune while the audio thread may render at any moment. SDL's
// audio thread calls the music hook whenever the audio lock is free; this
// program stands in for it deterministically: its own SDL_LockAudio and
// SDL_UnlockAudio (which SDL_mixer and the player call instead of SDL's,
// then forward to them) render buffers through the installed hook every time
// the test thread lets go of the lock completely, as many as a main thread
// descheduled at that point could miss, up to the tune's end. So buffers land
// in every gap the real thread could use, and a tune that ends there shows
// whether the player's state can go stale. (libmodplug fills the buffer in
// which a tune ends and reports the end on the next read, so the end of the
// short test tune takes two buffers.)
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <libmodplug/modplug.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "support_paths.h"

namespace {

constexpr int RATE = 22050;
constexpr int LONG_BUFFER_BYTES = 8192 * 4;  // longer than the whole test tune
constexpr int BUFFERS_PER_GAP = 4;           // at most rendered while the lock is free

thread_local int lockDepth = 0;
bool simulate = false;           // render a buffer at each full release of the lock
bool inBuffer = false;           // the hook runs; its own lock calls render nothing
int buffersRendered = 0;
ModPlugFile* hookAtRender = nullptr;  // what the hook held when the last buffer ran

using LockFn = void (*)();
LockFn realLock()
{
    static auto fn = reinterpret_cast<LockFn>(dlsym(RTLD_NEXT, "SDL_LockAudio"));
    return fn;
}
LockFn realUnlock()
{
    static auto fn = reinterpret_cast<LockFn>(dlsym(RTLD_NEXT, "SDL_UnlockAudio"));
    return fn;
}

void renderBuffers()
{
    static std::vector<Uint8> buffer(LONG_BUFFER_BYTES);
    inBuffer = true;
    for (int i = 0; i < BUFFERS_PER_GAP; i++) {
        void* udata = Mix_GetMusicHookData();
        if (udata == nullptr)
            break;
        hookAtRender = static_cast<ModPlugFile*>(udata);
        MP_HookMusic(udata, buffer.data(), LONG_BUFFER_BYTES);
        buffersRendered++;
    }
    inBuffer = false;
}

class MusicStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(realLock(), nullptr);
        ASSERT_NE(realUnlock(), nullptr);
        // As MP_OpenAudio leaves them; no device is opened, so SDL's own
        // audio thread never runs and this program's buffers are the only ones.
        mpFrequency = RATE;
        mpChannels = 2;
        // A four-tick tune from the module corpus, shorter than one buffer.
        tune = fileBytes(sourceDir() + "/fuzz/corpus/module/ok-four-ticks");
        ASSERT_FALSE(tune.empty());
        MP_VolumeMusic(MP_MAX_VOLUME);
        buffersRendered = 0;
        hookAtRender = nullptr;
    }
    void TearDown() override
    {
        simulate = false;
        for (ModPlugFile* m : modules) {
            if (Mix_GetMusicHookData() == m)
                Mix_HookMusic(nullptr, nullptr);
            ModPlug_Unload(m);
        }
        mp_music = nullptr;
    }
    ModPlugFile* load()
    {
        ModPlugFile* m = ModPlug_Load(tune.data(), static_cast<int>(tune.size()));
        EXPECT_NE(m, nullptr);
        modules.push_back(m);
        return m;
    }
    std::vector<uint8_t> tune;
    std::vector<ModPlugFile*> modules;
};

}  // namespace

extern "C" void SDL_LockAudio()
{
    lockDepth++;
    realLock()();
}

extern "C" void SDL_UnlockAudio()
{
    realUnlock()();
    if (--lockDepth == 0 && simulate && !inBuffer)
        renderBuffers();
}

TEST_F(MusicStart, ATuneEndingRightAfterItsStartLeavesNothingPlaying)
{
    struct Case {
        const char* how;
        void (*start)(ModPlugFile*, int);
    };
    const Case cases[] = {{"play", MP_PlayMusic}, {"fade in", MP_FadeInMusic}};
    for (const Case& c : cases) {
        ModPlugFile* module = load();
        simulate = true;
        c.start(module, 1);
        simulate = false;
        ASSERT_GT(buffersRendered, 0) << c.how << ": no buffer was rendered while starting";
        EXPECT_EQ(hookAtRender, module) << c.how;
        EXPECT_EQ(Mix_GetMusicHookData(), nullptr) << c.how << ": the ended tune is still hooked";
        EXPECT_EQ(MP_PlayingMusic(), 0) << c.how << ": the player says a finished tune plays";
        EXPECT_EQ(mpLoops.load(), 0) << c.how;
    }
}

TEST_F(MusicStart, ATuneStillPlayingAfterItsFirstBufferStaysHooked)
{
    ModPlugFile* module = load();
    simulate = true;
    MP_PlayMusic(module, MP_LOOP_FOREVER);
    simulate = false;
    ASSERT_GT(buffersRendered, 0);
    EXPECT_EQ(Mix_GetMusicHookData(), module);
    EXPECT_EQ(MP_PlayingMusic(), 1);
    stopMusic(module);
    modules.clear();
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
}

// A restart of the tune the audio thread is rendering: each start leaves the
// player and the mixer agreeing, whether that tune ended in the buffer or not.
TEST_F(MusicStart, RestartsKeepThePlayerAndTheMixerAgreeing)
{
    ModPlugFile* module = load();
    simulate = true;
    for (int i = 0; i < 20; i++) {
        MP_PlayMusic(module, i % 3 == 0 ? MP_LOOP_FOREVER : 1);
        EXPECT_EQ(MP_PlayingMusic() == 1, Mix_GetMusicHookData() == module) << "start " << i;
        EXPECT_EQ(MP_PlayingMusic(), i % 3 == 0 ? 1 : 0) << "start " << i;
    }
    simulate = false;
}
