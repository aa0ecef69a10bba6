#include "app/screen.h"

#include "app/fpshelper.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

// The maker logo, warning and open-source notices take rows 0 to 2 as they
// are added; until then the table is empty and the driver runs nothing.
ScreenEntry screens[SCREEN_SLOTS] = {};
int currentScreen = 0;

static_assert(gameScreen < SCREEN_SLOTS, "test mode must start inside the table");

void runScreens()
{
    while (currentScreen >= 0 && currentScreen < SCREEN_SLOTS && screens[currentScreen].name != nullptr) {
        const ScreenEntry& entry = screens[currentScreen];
        lastKeyTyped = 0;
        entry.init();
        initFPS();
        while (entry.update() == 0) {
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
