#include "game/state.h"

int score = 0;
int lives = START_LIVES;
int level = 0;
int workflow = 0;
int hsRank = -1;
const char* scroller = nullptr;
int scrollidx = 0;
int scrolldx = 0;
int scrollmax = 0;
int saved = 0;
int useSound = 1;

int stars = 0;
int door = 0;
int checkpoint = 0;
int startx = DEFAULT_START_X;
int starty = DEFAULT_START_Y;
int startf = 0;
int timeLeft = LEVEL_TIME;
int airLeft = FULL_AIR;
int pushForce = 0;
int last_left = 0;
int last_right = 0;
char messageString[MESSAGE_LEN] = "";
