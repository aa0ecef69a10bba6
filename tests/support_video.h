// Video fixtures for tests: opens the graphics layer's video mode under the
// dummy driver in either colour depth, points the gfx archive at a scratch
// archive built from in-memory files, and reads surface pixels back as RGB.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/rgawrite.h"

// (Re)opens the video mode: depth 16 or 24, filter 0..5 (0 = unscaled), in a
// window; sets screen, fscreen, the named colours and the darkening overlay.
void openVideo(int depth, int scaling);

// Packs `items` into the archive file "<dir>/gfx.rga" and makes it the gfx
// archive. Returns the archive's path.
std::string useGfxArchive(const std::string& dir, const std::vector<PackItem>& items);
void dropGfxArchive();  // back to the default gfx archive location

// Decodes "<name>.bmp" from the built data/gfx.rga into 0xRRGGBB pixels, row
// by row. False when the picture is missing or undecodable.
bool loadBuiltPicture(const char* name, int* width, int* height, std::vector<uint32_t>* rgb);

// The colours (0xRRGGBB) of assets/gfx/palette.pal; empty when it cannot be read.
std::vector<uint32_t> paletteColours();

// The colours of `rgb` (0xRRGGBB pixels) that the palette does not hold. The
// palette itself must hold the magenta key, else a failure is reported.
std::set<uint32_t> coloursOutsidePalette(const std::vector<uint32_t>& rgb);

uint32_t pixelRGB(SDL_Surface* surface, int x, int y);  // 0xRRGGBB, as SDL maps it back
void putPixelRGB(SDL_Surface* surface, int x, int y, uint32_t rgb);
// A plain 32-bit software surface (0xRRGGBB pixels), the stand-in for the
// display where a test needs no video mode.
SDL_Surface* makePlainSurface32(int w, int h);
SDL_Surface* makeSurfaceLikeScreen(int w, int h, uint32_t rgb);  // filled, unkeyed
