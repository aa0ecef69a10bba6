// 2x presentation filters. Each enlarges the whole 320 x 240 `screen` into the
// 640 x 480 display `fscreen` (same pixel format, 16- or 24-bit), honouring
// each surface's pitch. flipScreen picks one by ScalingMethod.
#pragma once

void zoom2();       // plain pixel doubling
void Scale2X();     // edge-preserving Scale2x
void Scanline2x();  // doubled pixels on even rows, darkened copies on odd rows
void Bilinear2();   // doubling with averaged in-between pixels
void antiAlias2();  // antialiasing 2x filter
