// Writers for the file formats the game reads, shared by the content tools and
// the tests: uncompressed Windows BMP (24-bit, or 8-bit with a palette) and
// PCM WAV (16-bit). Each returns true when the whole file was written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels as 0xRRGGBB, row-major from the top-left, width * height of them.
bool writeBMP24(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
std::vector<uint8_t> encodeBMP24(int width, int height, const std::vector<uint32_t>& pixels);

// Palette entries as 0xRRGGBB (at most 256), indices row-major from the top-left.
std::vector<uint8_t> encodeBMP8(int width, int height, const std::vector<uint32_t>& palette,
                                const std::vector<uint8_t>& indices);

// Interleaved signed 16-bit samples.
bool writeWAV16(const std::string& path, int rate, int channels, const std::vector<int16_t>& samples);
std::vector<uint8_t> encodeWAV16(int rate, int channels, const std::vector<int16_t>& samples);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);
