/*
 * Moves pixels between 0xAARRGGBB vectors and PNG files through libpng, and copies them out of SDL
 * surfaces. writePNG fills one reused row buffer at a time through the low-level write API and
 * deletes the file if any step fails. readPNG uses libpng's simplified reader, which hands back
 * 8-bit RGBA that is then repacked. surfacePixels copies a rectangle of a locked surface, decoding
 * each pixel through the surface's own format.
 */
#include "common/pngwrite.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>

bool writePNG(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels, bool alpha)
{
    // The pixel count must match exactly: a 4 x 3 image needs 12 entries, and 11 or 13 are refused
    // before any file is created.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const int channels = alpha ? 4 : 3;
    std::vector<png_byte> row(static_cast<size_t>(width) * channels);
    bool ok = false;
    // libpng reports errors by a long jump back here; nothing with a
    // destructor is created between setjmp and the writes below.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
                png_byte* out = &row[static_cast<size_t>(x) * channels];
                // Channels are taken from the packed word: 0x80FF2010 becomes the bytes FF 20 10,
                // followed by 80 when alpha is written.
                out[0] = static_cast<png_byte>(p >> 16);
                out[1] = static_cast<png_byte>(p >> 8);
                out[2] = static_cast<png_byte>(p);
                if (alpha)
                    out[3] = static_cast<png_byte>(p >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    // Runs on success, on failure and after a long jump alike; a null pointer is passed for each
    // structure that was never created.
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
    // A failed close can mean buffered bytes never reached the disk, so it also counts as failure
    // and the partial file is deleted.
    if (std::fclose(f) != 0)
        ok = false;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

bool readPNG(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    // Asking for RGBA makes libpng convert palette and grey images to four 8-bit channels, so the
    // loop below handles a single layout.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    std::vector<uint32_t> out(static_cast<size_t>(image.width) * image.height);
    // Bytes arrive R, G, B, A per pixel and are rearranged with A in the top byte, the inverse of
    // the packing in writePNG.
    for (size_t i = 0; i < out.size(); i++)
        out[i] = static_cast<uint32_t>(bytes[i * 4 + 3]) << 24 | static_cast<uint32_t>(bytes[i * 4]) << 16 |
                 static_cast<uint32_t>(bytes[i * 4 + 1]) << 8 | bytes[i * 4 + 2];
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    *pixels = std::move(out);
    return true;
}

std::vector<uint32_t> surfacePixels(SDL_Surface* surface, int x0, int y0, int w, int h)
{
    std::vector<uint32_t> out;
    // An empty vector means the rectangle did not fit inside the surface or the surface could not
    // be locked; nothing is clipped.
    if (surface == nullptr || x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > surface->w || y0 + h > surface->h ||
        SDL_LockSurface(surface) != 0)
        return out;
    out.reserve(static_cast<size_t>(w) * h);
    const int bytes = surface->format->BytesPerPixel;
    for (int y = y0; y < y0 + h; y++) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = x0; x < x0 + w; x++) {
            const uint8_t* at = row + static_cast<size_t>(x) * bytes;
            Uint32 p = 0;
            // Three-byte pixels are assembled byte by byte in the machine's byte order; two- and
            // four-byte pixels are copied into an integer with memcpy, so no unaligned read is
            // made.
            if (bytes == 3) {
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
                p = static_cast<Uint32>(at[0]) << 16 | static_cast<Uint32>(at[1]) << 8 | at[2];
#else
                p = static_cast<Uint32>(at[2]) << 16 | static_cast<Uint32>(at[1]) << 8 | at[0];
#endif
            } else if (bytes == 2) {
                Uint16 v;
                std::memcpy(&v, at, 2);
                p = v;
            } else if (bytes == 1) {
                p = *at;
            } else {
                std::memcpy(&p, at, 4);
            }
            Uint8 r, g, b;
            SDL_GetRGB(p, surface->format, &r, &g, &b);
            // Alpha is forced to 0xFF whatever the surface holds, since only R, G and B are asked
            // of SDL_GetRGB.
            out.push_back(0xff000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b);
        }
    }
    SDL_UnlockSurface(surface);
    return out;
}
