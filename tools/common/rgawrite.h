// Building resource archives: the packer tool and the tests make real archive
// files through this. An archive holds 1 to 256 entries; keys longer than 31
// characters cannot be stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackItem {
    std::string key;             // entry name as stored, e.g. "logo.bmp"
    std::vector<uint8_t> bytes;  // unpacked contents
};

// Encodes the archive in memory; entries are stored in the given order, each
// compressed with zlib. On failure returns an empty vector and sets *why.
std::vector<uint8_t> encodeRGA(const std::vector<PackItem>& items, std::string* why);
