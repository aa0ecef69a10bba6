#include "app/screen.h"

#include "app/fpshelper.h"
#include "app/lumoscreen.h"
#include "app/opensourcescreen.h"
#include "app/warningscreen.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

ScreenEntry screens[SCREEN_SLOTS] = {
    {"lumo", lumoInit, lumoShutdown, lumoUpdate, lumoRender},
    {"warning", warningInit, warningShutdown, warningUpdate, warningRender},
    {"opensource", opensourceInit, opensourceShutdown, opensourceUpdate, opensourceRender},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
int currentScreen = 0;

static_assert(gameScreen < SCREEN_SLOTS, "test mode must start inside the table");

void runScreens()
{
    // A quit request (a closed window or a quit signal) ends the screen at
    // once and passes over the rest; the caller then skips the game.
    while (currentScreen >= 0 && currentScreen < SCREEN_SLOTS && screens[currentScreen].name != nullptr &&
           quitPending() == 0) {
        const ScreenEntry& entry = screens[currentScreen];
        lastKeyTyped = 0;
        entry.init();
        initFPS();
        while (quitPending() == 0 && entry.update() == 0) {
            if (skipFrame == 0) {
                entry.render(screen);
                flipScreen();
            }
            controlFPS();
            checkInput();
        }
        entry.shutdown();
        currentScreen += 1;
    }
}
