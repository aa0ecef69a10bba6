// The archive layer against real archive files built in the test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/rgawrite.h"
#include "store/winrga.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

constexpr int KIND = RGA_MAPS;

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Encodes the items with encodeRGA. If encoding fails, the test gets a non-fatal failure carrying
// the reason, and the empty vector comes back, so every later load in that test finds nothing.
std::vector<uint8_t> archiveOf(const std::vector<PackItem>& items)
{
    std::string why;
    std::vector<uint8_t> bytes = encodeRGA(items, &why);
    EXPECT_FALSE(bytes.empty()) << why;
    return bytes;
}

// Reads four bytes at `at` as a little-endian unsigned value, so bytes 0x10 0x00 0x00 0x00 give
// 16. The top byte is cast first because the uint8_t would otherwise be promoted to int, and a
// byte of 0x80 or more shifted by 24 would reach the sign bit.
uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Writes v low byte first, the inverse of le32, so le32(b, at) afterwards returns v.
void setLe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class Archives : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a scratch folder named after itself, so no test reads another test's
        // archive file.
        dir = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = dir + "/maps.rga";
    }
    // Clearing the path stops any later test from opening the file this test wrote.
    void TearDown() override { setArchivePath(KIND, ""); }

    void use(const std::vector<uint8_t>& archive)
    {
        // A failed ASSERT here only returns from use(), and the caller's test then goes on with
        // the previous archive.
        ASSERT_TRUE(writeFile(path, archive));
        setArchivePath(KIND, path.c_str());
    }
    // Loads name.ext; returns the contents, or "<none>" when the load failed,
    // and checks that a failure leaves *size alone.
    std::string load(const char* name, const char* ext)
    {
        // The odd starting value shows whether a failed load wrote to *size.
        int size = -12345;
        unsigned char* data = loadRGAFile(KIND, name, ext, &size);
        if (data == nullptr) {
            EXPECT_EQ(size, -12345) << "a failed load must leave *size untouched";
            return "<none>";
        }
        std::string s(reinterpret_cast<char*>(data), static_cast<size_t>(size));
        std::free(data);
        return s;
    }
    std::string dir, path;
};

// Entry i holds i 'x' characters followed by "#i", so the last entry is 255 x's then "#255" and
// differs from all the others. The second archive replaces the first, and the count must follow
// it.
TEST_F(Archives, OneAndTwoHundredFiftySixEntries)
{
    use(archiveOf({{"only.bin", bytesOf("single entry")}}));
    EXPECT_EQ(load("only", "bin"), "single entry");
    EXPECT_EQ(rga_count[KIND], 1);

    std::vector<PackItem> items;
    for (int i = 0; i < 256; i++)
        items.push_back({"e" + std::to_string(i) + ".bin", bytesOf(std::string(i, 'x') + "#" + std::to_string(i))});
    use(archiveOf(items));
    EXPECT_EQ(load("e0", "bin"), "#0");
    EXPECT_EQ(load("e255", "bin"), std::string(255, 'x') + "#255");
    EXPECT_EQ(rga_count[KIND], 256);
}

TEST_F(Archives, LookupRules)
{
    // Two entries share a name, and lookup returns the earlier one. Names match with case,
    // extension included. The last name is 27 characters plus ".bin", 31 in all, so it still fits.
    use(archiveOf({{"dup.bin", bytesOf("first")},
                   {"dup.bin", bytesOf("second")},
                   {"Level.bin", bytesOf("upper")},
                   {"abcdefghijklmnopqrstuvwxyz1.bin", bytesOf("thirty-one")}}));
    EXPECT_EQ(load("dup", "bin"), "first");
    EXPECT_EQ(load("Level", "bin"), "upper");
    EXPECT_EQ(load("level", "bin"), "<none>");
    EXPECT_EQ(load("Level", "BIN"), "<none>");
    EXPECT_EQ(load("missing", "bin"), "<none>");
    EXPECT_EQ(load("abcdefghijklmnopqrstuvwxyz1", "bin"), "thirty-one");
}

// The test overwrites the first directory entry's name with 32 characters. Only 31 are kept, so
// the full name fails to match, while the 31-character "…12.bi" succeeds.
TEST_F(Archives, KeyOfThirtyTwoCharactersNeverMatches)
{
    // Store a name filling all 32 bytes: only the first 31 are kept.
    std::vector<uint8_t> a = archiveOf({{"placeholder.bin", bytesOf("data")}});
    const char* full = "abcdefghijklmnopqrstuvwxyz12.bin";  // 32 characters
    ASSERT_EQ(std::strlen(full), 32u);
    // memcpy copies no terminator, so the name fills the entry's whole 32-byte field.
    std::memcpy(&a[RGA_HEADER_SIZE], full, 32);
    use(a);
    EXPECT_EQ(load("abcdefghijklmnopqrstuvwxyz12", "bin"), "<none>");
    EXPECT_EQ(load("abcdefghijklmnopqrstuvwxyz12", "bi"), "data");  // the 31 kept characters
}

TEST_F(Archives, MissingArchiveStaysEmptyAndIsRetried)
{
    // The path is set before the file exists, so the failed open must leave the slot empty, and
    // the next load must try to open the file again.
    setArchivePath(KIND, path.c_str());
    EXPECT_EQ(load("late", "bin"), "<none>");
    EXPECT_EQ(rga_count[KIND], 0);
    EXPECT_EQ(rga_file[KIND], nullptr);
    ASSERT_TRUE(writeFile(path, archiveOf({{"late.bin", bytesOf("arrived")}})));
    EXPECT_EQ(load("late", "bin"), "arrived");
}

TEST_F(Archives, CloseIdThenLoadReopens)
{
    use(archiveOf({{"a.bin", bytesOf("alpha")}}));
    EXPECT_EQ(loadRGAHeader(KIND), 0);
    // closeID drops only the file handle and keeps the directory. closeRGA then drops both and
    // zeroes the count. Loads after either one reopen what is needed.
    closeID(KIND);
    EXPECT_EQ(rga_file[KIND], nullptr);
    EXPECT_NE(rga_header[KIND], nullptr);
    EXPECT_EQ(load("a", "bin"), "alpha");
    EXPECT_NE(rga_file[KIND], nullptr);
    closeRGA(KIND);
    EXPECT_EQ(rga_header[KIND], nullptr);
    EXPECT_EQ(rga_count[KIND], 0);
    EXPECT_EQ(load("a", "bin"), "alpha");
}

TEST_F(Archives, DamagedArchivesReturnNone)
{
    const std::string text = "some level bytes that compress a little little little";
    const std::vector<uint8_t> good = archiveOf({{"a.bin", bytesOf(text)}, {"b.bin", bytesOf("bee")}});
    // Within an entry, the code reads the data offset at +32, the unpacked size at +36 and the
    // packed size at +40.
    const size_t entryA = RGA_HEADER_SIZE;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"bad magic", good});
    cases.back().bytes[1] = 'X';
    cases.push_back({"directory cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30)});
    cases.push_back({"packed data cut short",
                     std::vector<uint8_t>(good.begin(), good.begin() + le32(good, entryA + 32) +
                                                            le32(good, entryA + 40) - 2)});
    cases.push_back({"offset outside the file", good});
    setLe32(cases.back().bytes, entryA + 32, static_cast<uint32_t>(good.size() + 100));
    cases.push_back({"offset plus packed size wraps", good});
    // Adding this packed size to any offset above 15 overflows 32 bits, so a wrapped sum has to be
    // rejected rather than pass as a small number.
    setLe32(cases.back().bytes, entryA + 40, 0xFFFFFFF0u);
    cases.push_back({"corrupted zlib stream", good});
    cases.back().bytes[le32(good, entryA + 32) + 5] ^= 0xFF;
    cases.push_back({"size larger than the stream yields", good});
    // A stated size that is wrong by 10 in either direction must fail, even though the stream
    // itself inflates cleanly.
    setLe32(cases.back().bytes, entryA + 36, static_cast<uint32_t>(text.size() + 10));
    cases.push_back({"size smaller than the stream yields", good});
    setLe32(cases.back().bytes, entryA + 36, static_cast<uint32_t>(text.size() - 10));
    cases.push_back({"empty file", {}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use(c.bytes);
        EXPECT_EQ(load("a", "bin"), "<none>");
    }
    // The damage of one entry does not spoil its neighbour.
    std::vector<uint8_t> oneBad = good;
    // Only a's stream is damaged, so b, which has its own offset, must still load.
    oneBad[le32(good, entryA + 32) + 5] ^= 0xFF;
    use(oneBad);
    EXPECT_EQ(load("b", "bin"), "bee");
}

TEST_F(Archives, OpenArchivesFindsTheDataFolderOfTheWorkingDirectory)
{
    ASSERT_EQ(std::system(("mkdir -p " + dir + "/data").c_str()), 0);
    ASSERT_TRUE(writeFile(dir + "/data/sound.rga", archiveOf({{"klack.wav", bytesOf("click")}})));
    char old[1024];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // openArchives looks in ./data under the working directory. Only sound.rga exists there, so
    // the other kinds stay empty without failing the call.
    openArchives();
    EXPECT_STREQ(dataFolder, "./data");
    EXPECT_EQ(rga_count[RGA_SOUND], 1);
    EXPECT_EQ(rga_count[RGA_GFX], 0);  // absent: stays empty
    int size = 0;
    unsigned char* data = loadRGAFile(RGA_SOUND, "klack", "wav", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "click");
    std::free(data);
    closeArchives();
    // closeArchives resets every kind's slot, not just the ones that opened.
    for (int k = 0; k < RGA_KINDS; k++) {
        EXPECT_EQ(rga_file[k], nullptr);
        EXPECT_EQ(rga_header[k], nullptr);
        EXPECT_EQ(rga_count[k], 0);
    }
    ASSERT_EQ(chdir(old), 0);
}

TEST_F(Archives, WithoutADataFolderHereTheOneBesideTheProgramIsUsed)
{
    // The test programs live in the build folder, which holds the generated data.
    char old[1024];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // With no ./data present, the data folder beside the build is chosen. Once ./data exists, it
    // takes priority.
    findDataFolder();
    EXPECT_EQ(std::string(dataFolder), buildDir() + "/data");
    ASSERT_EQ(std::system("mkdir -p data"), 0);
    findDataFolder();
    EXPECT_STREQ(dataFolder, "./data") << "the working directory's data folder comes first";
    ASSERT_EQ(chdir(old), 0);
}

}  // namespace
