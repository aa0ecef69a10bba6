#include "app/opensourcescreen.h"

#include "app/noticeline.h"
#include "input/keyhelper.h"

namespace {

constexpr NoticeLine CREDITS[] = {
    {77, 40, 1},   // "CREDITS"
    {78, 80, 0},   // "THIS PROJECT USES CODE OF"
    {79, 90, 0},   // "THE FOLLOWING OPEN-SOURCE"
    {80, 100, 0},  // "PROJECTS IN UNMODDED FORM:"
    {81, 120, 0},  // "SDL, SDL MIXER, LIBMODPLUG"
    {82, 130, 0},  // "AND ZLIB"
    {83, 150, 0},  // "YOU CAN GET THE SOURCE CODE"
    {84, 160, 0},  // "OF THE MENTIONED LIBRARIES"
    {85, 170, 0},  // "BY VISITING THE RESPECTIVE"
    {86, 180, 0},  // "HOMEPAGES."
    {87, 210, 0},  // "PRESS UP TO GO ON"
};
constexpr int CREDIT_LINES = sizeof(CREDITS) / sizeof(CREDITS[0]);
static_assert(CREDIT_LINES == 11, "eleven lines of credits");

}  // namespace

int opensourceInit() {
    lastMouse = 0;
    return 0;
}

int opensourceShutdown() { return 0; }

int opensourceUpdate() { return noticeDone(); }

int opensourceRender(SDL_Surface* surface) {
    drawNotice(surface, CREDITS, CREDIT_LINES);
    return 0;
}
