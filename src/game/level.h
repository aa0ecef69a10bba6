// Level files and the in-memory map: loading a level, the restart point, the
// exit door, rings and platforms, and waking each map column's monsters as it
// scrolls into view.
#pragma once

extern int step;  // scroll offset of the view in pixels; only grows during a level
