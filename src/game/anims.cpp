#include "game/anims.h"

AnimObject aos[MAX_ANIMS] = {};

void clearAnims() {
    for (AnimObject& a : aos) a.active = 0;
}
