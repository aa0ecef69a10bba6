/*
 * Builds a resource archive image in memory: a header and a directory of fixed-size entries,
 * zero-filled up front, followed by each item's zlib-compressed bytes in the given order. Each
 * directory entry is filled in as its item's data is appended.
 */
#include "common/rgawrite.h"

#include <zlib.h>

#include <cstring>

#include "store/winrga.h"

namespace {

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    // Little-endian: 0x00001234 is written as 34 12 00 00.
    for (int i = 0; i < 4; i++)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> encodeRGA(const std::vector<PackItem>& items, std::string* why)
{
    std::vector<uint8_t> out;
    if (items.empty() || items.size() > static_cast<size_t>(RGA_MAX_ENTRIES)) {
        *why = "an archive holds 1 to 256 entries";
        return {};
    }
    size_t dirSize = RGA_HEADER_SIZE + RGA_ENTRY_SIZE * items.size();
    out.assign(dirSize, 0);
    out[0] = 'R';
    out[1] = 'G';
    out[2] = 'A';
    // The count is stored minus one, so 1 to 256 entries fit in one byte; 256 entries store 255.
    out[3] = static_cast<uint8_t>(items.size() - 1);
    for (size_t i = 0; i < items.size(); i++) {
        const PackItem& item = items[i];
        // Keys must be shorter than RGA_NAME_LEN, so the zero-filled name field always keeps a
        // terminating zero.
        if (item.key.empty() || item.key.size() >= static_cast<size_t>(RGA_NAME_LEN)) {
            *why = "key '" + item.key + "' must have 1 to 31 characters";
            return {};
        }
        uLongf packedLen = compressBound(static_cast<uLong>(item.bytes.size()));
        std::vector<uint8_t> packed(packedLen);
        if (compress2(packed.data(), &packedLen, item.bytes.data(),
                      static_cast<uLong>(item.bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
            *why = "cannot compress '" + item.key + "'";
            return {};
        }
        size_t at = RGA_HEADER_SIZE + RGA_ENTRY_SIZE * i;
        std::memcpy(&out[at], item.key.data(), item.key.size());
        // The offset is the archive's size before this item's data goes in, so the first item's
        // data starts right after the directory.
        put32(out, at + RGA_NAME_LEN, static_cast<uint32_t>(out.size()));
        put32(out, at + RGA_NAME_LEN + 4, static_cast<uint32_t>(item.bytes.size()));
        put32(out, at + RGA_NAME_LEN + 8, static_cast<uint32_t>(packedLen));
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<long>(packedLen));
    }
    return out;
}
