// PNG output for the pictures that leave the game: the desktop icon and the
// README's pictures. Written through libpng, 8 bits per channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels as 0xAARRGGBB, row-major from the top-left, width * height of them.
// With `alpha` false the alpha byte is ignored and an RGB file is written.
// Returns true when the whole file was written.
bool writePNG(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels, bool alpha);

// Reads a PNG written by writePNG (or any 8-bit RGB/RGBA/palette/grey PNG) into
// 0xAARRGGBB pixels; false when the file is missing or not a PNG.
bool readPNG(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels);

struct SDL_Surface;
// The pixels of a surface of any format as 0xFFRRGGBB, through SDL_GetRGB
// (16-bit channels widened to 0..255), of the rectangle x, y, w, h.
std::vector<uint32_t> surfacePixels(SDL_Surface* surface, int x, int y, int w, int h);
