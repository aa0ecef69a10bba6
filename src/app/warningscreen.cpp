#include "app/warningscreen.h"

#include "app/noticeline.h"
#include "input/keyhelper.h"

namespace {

constexpr NoticeLine WARNING[] = {
    {88, 40, 1},   // "ATTENTION"
    {89, 90, 0},   // (empty)
    {90, 110, 0},  // "THIS GAME IS SERIOUSLY HARD"
    {91, 120, 0},  // "AND REQUIRES A FAST BRAIN"
    {92, 130, 0},  // "ALONG WITH FAST FINGERS."
    {93, 150, 0},  // "TAKE CARE OF YOURSELF AND"
    {94, 160, 0},  // "YOUR PRECIOUS HARDWARE."
    {95, 170, 0},  // "YOU HAVE BEEN WARNED!"
    {87, 200, 0},  // "PRESS UP TO GO ON"
};
constexpr int WARNING_LINES = sizeof(WARNING) / sizeof(WARNING[0]);
static_assert(WARNING_LINES == 9, "nine lines of warning");

}  // namespace

int warningInit() {
    lastMouse = 0;
    return 0;
}

int warningShutdown() { return 0; }

int warningUpdate() { return noticeDone(); }

int warningRender(SDL_Surface* surface) {
    drawNotice(surface, WARNING, WARNING_LINES);
    return 0;
}
