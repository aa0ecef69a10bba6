// Damaged or hostile data files in place of the game's own: the readers
// refuse them quickly, allocate nothing for sizes the file cannot back, and
// never wait on something that is not a regular file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/level.h"
#include "store/winrga.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

RGAEntry entry(uint32_t offset, uint32_t size, uint32_t packedSize)
{
    RGAEntry e{};
    std::snprintf(e.name, sizeof e.name, "%s", "x.bin");
    e.offset = offset;
    e.size = size;
    e.packedSize = packedSize;
    return e;
}

// Stops a test that would otherwise hang on a blocking open.
struct HangGuard {
    HangGuard() { alarm(20); }
    ~HangGuard() { alarm(0); }
};

}  // namespace

TEST(DamagedArchive, EntrySizesAreCheckedAgainstTheFileBeforeAllocating)
{
    struct Case {
        const char* what;
        RGAEntry e;
        long length;
        bool fits;
    };
    const Case cases[] = {
        {"ordinary entry", entry(48, 1000, 11), 59, true},
        {"entry ending at the last byte", entry(48, 100, 11), 59, true},
        {"empty entry", entry(48, 0, 8), 56, true},
        {"size at the largest zlib ratio", entry(48, 11 * RGA_MAX_RATIO, 11), 59, true},
        {"size one past that ratio", entry(48, 11 * RGA_MAX_RATIO + 1, 11), 59, false},
        {"2 GiB claimed by 11 packed bytes", entry(48, 0x7FFFFFFFu, 11), 59, false},
        {"4 GiB claimed by 11 packed bytes", entry(48, 0xFFFFFFFFu, 11), 59, false},
        {"size above the cap with enough packed bytes", entry(48, RGA_MAX_SIZE + 1, 1u << 20), 48 + (1 << 20), false},
        {"packed data running past the end", entry(48, 100, 12), 59, false},
        {"offset past the end", entry(60, 100, 1), 59, false},
        {"offset and packed size overflowing together", entry(0xFFFFFFF0u, 100, 0x20), 59, false},
        {"no packed bytes", entry(48, 0, 0), 59, false},
        {"unknown file length", entry(48, 100, 11), -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgaEntryFits(c.e, c.length), c.fits) << c.what;
}

TEST(DamagedArchive, NotARegularFileIsRefusedWithoutWaiting)
{
    const std::string dir = scratchDir("notregular");
    const std::string fifo = dir + "/gfx.rga";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir + "/folder.rga";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);

    HangGuard guard;
    for (const std::string& path : {fifo, folder, std::string("/dev/zero"), dir + "/missing.rga"}) {
        setArchivePath(RGA_GFX, path.c_str());
        EXPECT_EQ(loadRGAHeader(RGA_GFX), 1) << path;
        EXPECT_EQ(rga_file[RGA_GFX], nullptr) << path;
        int size = -1;
        EXPECT_EQ(loadRGAFile(RGA_GFX, "logo", "bmp", &size), nullptr) << path;
        EXPECT_EQ(size, -1) << path;
        EXPECT_EQ(loadBINFile(path.c_str(), &size), nullptr) << path;
    }
    setArchivePath(RGA_GFX, "");

    // A regular file still opens, and reads from its start.
    const std::string plain = dir + "/plain.bin";
    FILE* f = std::fopen(plain.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("RGA", f);
    std::fclose(f);
    FILE* opened = openRegularFile(plain.c_str());
    ASSERT_NE(opened, nullptr);
    char head[4] = {};
    EXPECT_EQ(std::fread(head, 1, 3, opened), 3u);
    EXPECT_STREQ(head, "RGA");
    std::fclose(opened);
}

// The packer writes the bare magic for an archive without files; the packer
// and the game both read it back as an archive of no entries.
TEST(DamagedArchive, AnArchiveWithoutEntriesReadsBack)
{
    const std::string dir = scratchDir("emptyarchive");
    const std::string path = dir + "/music.rga";
    ASSERT_EQ(runCommand(builtProgram("rgapack") + " create " + path, nullptr), 0);
    std::string listing;
    EXPECT_EQ(runCommand(builtProgram("rgapack") + " list " + path, &listing), 0);
    EXPECT_EQ(listing, "");

    setArchivePath(RGA_MUSIC, path.c_str());
    EXPECT_EQ(loadRGAHeader(RGA_MUSIC), 0);
    EXPECT_EQ(rga_count[RGA_MUSIC], 0);
    int size = -1;
    EXPECT_EQ(loadRGAFile(RGA_MUSIC, "0.kwelt3-title", "mod", &size), nullptr);
    EXPECT_EQ(size, -1);
    // Held, not read again on every lookup.
    EXPECT_NE(rga_header[RGA_MUSIC], nullptr);
    setArchivePath(RGA_MUSIC, "");
}
