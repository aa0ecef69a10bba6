// The story pictures: three full-screen pictures with a line of text open a
// new game (the third alone a continued one), two close the game after the
// last level. Plain blocking routines that draw, present and poll every
// 100 ms; the title menu calls storyLine, the end of the game closeStory.
#pragma once

constexpr int STORY_BAND_Y = 200;     // pixels, top of the black text band under a picture
constexpr int STORY_TEXT_Y = 208;     // pixels, top of the picture's line of text (big font)
constexpr int STORY_PICTURES = 5;     // "storya" .. "storye"
constexpr int POLL_SLEEP_MS = 100;    // sleep between the polls of a blocking wait

// One poll without pause, then (when frames are presented) a 100 ms sleep.
void idlePoll();
// 1 when `typed` (a lastKeyTyped value) is start, pause or jump released.
int confirmTyped(int typed);

// The opening: with level 1 the three opening pictures, otherwise only the
// third. A released start, pause or jump, a click, or a quit request passes a
// picture (a quit passes all that remain at once). Leaves the drawing surface
// black.
void storyLine(int level);
// The ending: its two pictures, each passed by a released start, pause or
// jump (clicks are not looked at) or at once by a quit request. The last
// picture stays on the drawing surface.
void closeStory();
