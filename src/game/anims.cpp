#include "game/anims.h"

AnimObject aos[MAX_ANIMS] = {};

void clearAnims() {
    for (AnimObject& a : aos) a.active = 0;
}

// The effects land with the hero's issue; until then no effect starts.
int startAnim(int, int, int) { return 0; }
void setAnimation(AnimObject* a, int x, int y, int kind) {
    a->x = x;
    a->y = y;
    a->kind = kind;
    a->counter = 0;
    a->active = 1;
}
void updateAnimation(AnimObject*, Figure*) {}
void updateAnims(Figure* hero) {
    for (AnimObject& a : aos) updateAnimation(&a, hero);
}
void drawAnimation(const AnimObject*) {}
void drawAnimations() {
    for (const AnimObject& a : aos) drawAnimation(&a);
}
