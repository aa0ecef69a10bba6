/*
 * Builds BMP and WAV files in memory as little-endian byte vectors and writes or reads whole files
 * through stdio. The encoders write the headers through putBMPHeaders or inline RIFF fields, then
 * the pixel rows or samples. An encoder that rejects its arguments returns an empty vector, and
 * writeBMP24 treats that as a failure. writeFile and readFile know nothing of formats and serve
 * every writer.
 */
#include "common/filewriters.h"

#include <cstdio>

namespace {

// Little-endian, low byte first; only the low 16 bits of v are kept, so put16(out, 0x12345) writes
// 0x45 0x23.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half, then high half, so 0x11223344 becomes the bytes 44 33 22 11.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Writes the 14-byte file header and the 40-byte info header. The pixels start after these and
// after the palette's 4 bytes per entry, so a 24-bit image starts at byte 54 and an 8-bit image
// with 256 colours starts at byte 1078.
void putBMPHeaders(std::vector<uint8_t>& out, int width, int height, int bits, int paletteSize,
                   uint32_t imageSize)
{
    uint32_t dataOffset = 14 + 40 + 4 * static_cast<uint32_t>(paletteSize);
    out.push_back('B');
    out.push_back('M');
    // Total file size: headers, palette and padded rows.
    put32(out, dataOffset + imageSize);
    put32(out, 0);
    put32(out, dataOffset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));  // positive: rows stored bottom-up
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);  // BI_RGB
    put32(out, imageSize);
    // Horizontal and vertical resolution, in pixels per metre.
    put32(out, 2835);
    put32(out, 2835);
    // Colours used, then 0 important colours, which means all of them.
    put32(out, static_cast<uint32_t>(paletteSize));
    put32(out, 0);
}

}  // namespace

std::vector<uint8_t> encodeBMP24(int width, int height, const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> out;
    // Mismatched sizes give an empty vector rather than a short image.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
        return out;
    // Each row is padded to a multiple of 4 bytes. A width of 5 gives 15 bytes of colour, which is
    // rounded up to 16.
    uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    putBMPHeaders(out, width, height, 24, 0, stride * static_cast<uint32_t>(height));
    // The bottom row comes first, to match the positive height in the header.
    for (int y = height - 1; y >= 0; y--) {
        size_t rowStart = out.size();
        for (int x = 0; x < width; x++) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            // 0xRRGGBB is written as blue, green, red.
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
        }
        while (out.size() - rowStart < stride)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> encodeBMP8(int width, int height, const std::vector<uint32_t>& palette,
                                const std::vector<uint8_t>& indices)
{
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
        indices.size() != static_cast<size_t>(width) * height)
        return out;
    // One byte per pixel, so a width of 5 is padded to 8.
    uint32_t stride = (static_cast<uint32_t>(width) + 3) & ~3u;
    putBMPHeaders(out, width, height, 8, static_cast<int>(palette.size()),
                  stride * static_cast<uint32_t>(height));
    // Each palette entry is written as blue, green, red and a zero byte.
    for (uint32_t c : palette) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; y--) {
        size_t rowStart = out.size();
        for (int x = 0; x < width; x++)
            out.push_back(indices[static_cast<size_t>(y) * width + x]);
        while (out.size() - rowStart < stride)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> encodeWAV16(int rate, int channels, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    // Two bytes per sample, counted over all channels. The RIFF size of 36 plus the data counts
    // everything after its own field.
    uint32_t dataSize = static_cast<uint32_t>(samples.size()) * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    // Byte rate and block align: 44100 Hz stereo gives 176400 bytes per second and 4 bytes per
    // frame.
    put32(out, static_cast<uint32_t>(rate * channels * 2));
    put16(out, static_cast<uint32_t>(channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataSize);
    for (int16_t s : samples)
        put16(out, static_cast<uint16_t>(s));
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    // An empty vector still creates an empty file. fclose is checked as well, because buffered
    // data may only fail to reach the disk at that point.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Cleared first, so a failed open leaves no stale bytes.
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    uint8_t chunk[65536];
    size_t n;
    // Reads in 64 KiB chunks until the end of the file or an error; ferror tells the two apart.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool writeBMP24(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> bytes = encodeBMP24(width, height, pixels);
    // An empty encoding means the arguments were rejected, so no file is written.
    return !bytes.empty() && writeFile(path, bytes);
}

bool writeWAV16(const std::string& path, int rate, int channels, const std::vector<int16_t>& samples)
{
    return writeFile(path, encodeWAV16(rate, channels, samples));
}
