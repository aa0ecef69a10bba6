// 2x presentation filters. Each enlarges the whole 320 x 240 `screen` into the
// 640 x 480 display `fscreen` (same pixel format, 16- or 24-bit), honouring
// each surface's pitch. flipScreen picks one by ScalingMethod.
// Every filter has a portable scalar form and, where the compiler targets SSE2,
// a vector form that yields the same pixels; scalingUseSimd chooses between
// them. The 24-bit vector forms shuffle bytes with SSSE3 when the processor
// has it (checked at start-up), else they make do with SSE2 shifts. No form
// branches on pixel values, so a busy frame costs what a flat one does.
// A filter leaves fscreen untouched when either surface is missing, too
// small, or the two disagree on bytes per pixel.
#pragma once

void zoom2();       // plain pixel doubling
void Scale2X();     // edge-preserving Scale2x
void Scanline2x();  // doubled pixels on even rows, darkened copies on odd rows
void Bilinear2();   // doubling with averaged in-between pixels

// Antialiasing 2x: Scale2x's edge detection, but a cell that Scale2x would
// take from a neighbour becomes the exact per-channel mean (rounded down) of
// that neighbour and the pixel itself. Staircase corners turn into half-tone
// steps while flat areas and straight edges stay exactly as zoom2 draws them.
void antiAlias2();

extern const bool scalingHasSimd;   // true when the SSE2 forms are compiled in
extern const bool scalingHasSsse3;  // true when the SSE2 forms are compiled in and the processor has SSSE3
extern bool scalingUseSimd;         // true: use the vector forms when compiled in; false: the scalar forms
extern bool scalingUseSsse3;        // true: 24-bit vector forms use SSSE3 when the processor has it
