// rgapack: creates, lists and unpacks the game's resource archives.
//   rgapack create OUT.rga FILE...     entry key = the file's name
//   rgapack list ARCHIVE               key, size, packed size per entry
//   rgapack extract ARCHIVE KEY [OUT]  OUT defaults to KEY in the working directory
// Reading goes through the game's own archive layer, so what rgapack can
// extract is exactly what the game can load.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/rgawrite.h"
#include "store/winrga.h"

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: rgapack create OUT.rga FILE...\n"
                 "       rgapack list ARCHIVE\n"
                 "       rgapack extract ARCHIVE KEY [OUT]\n");
    return 1;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "rgapack: %s\n", message.c_str());
    return 1;
}

std::string baseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int create(int argc, char** argv)
{
    std::string out = argv[2];
    std::vector<PackItem> items;
    for (int i = 3; i < argc; i++) {
        PackItem item;
        item.key = baseName(argv[i]);
        if (!readFile(argv[i], item.bytes))
            return fail(std::string("cannot read ") + argv[i]);
        items.push_back(std::move(item));
    }
    if (items.empty()) {
        // No content yet: the archive is a bare magic that the game treats as
        // an archive without entries.
        return writeFile(out, {'R', 'G', 'A'}) ? 0 : fail("cannot write " + out);
    }
    std::string why;
    std::vector<uint8_t> bytes = encodeRGA(items, &why);
    if (bytes.empty())
        return fail(why);
    return writeFile(out, bytes) ? 0 : fail("cannot write " + out);
}

bool openArchive(const char* path)
{
    setArchivePath(RGA_GFX, path);
    return loadRGAHeader(RGA_GFX) == 0;
}

int list(const char* path)
{
    if (!openArchive(path))
        return fail(std::string(path) + " is not a readable archive");
    for (int i = 0; i < rga_count[RGA_GFX]; i++) {
        const RGAEntry& e = rga_header[RGA_GFX][i];
        std::printf("%s %u %u\n", e.name, e.size, e.packedSize);
    }
    return 0;
}

int extract(const char* path, const std::string& key, const std::string& out)
{
    if (!openArchive(path))
        return fail(std::string(path) + " is not a readable archive");
    size_t dot = key.find_last_of('.');
    if (dot == std::string::npos)
        return fail("key '" + key + "' has no extension");
    int size = 0;
    unsigned char* data =
        loadRGAFile(RGA_GFX, key.substr(0, dot).c_str(), key.substr(dot + 1).c_str(), &size);
    if (data == nullptr)
        return fail("no readable entry '" + key + "' in " + path);
    std::vector<uint8_t> bytes(data, data + size);
    std::free(data);
    return writeFile(out, bytes) ? 0 : fail("cannot write " + out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string cmd = argv[1];
    if (cmd == "create" && argc >= 3)
        return create(argc, argv);
    if (cmd == "list" && argc == 3)
        return list(argv[2]);
    if (cmd == "extract" && (argc == 4 || argc == 5))
        return extract(argv[2], argv[3], argc == 5 ? argv[4] : baseName(argv[3]));
    return usage();
}
