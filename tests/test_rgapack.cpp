// The packer tool, run as a program: create, list and extract round trip, and
// clear refusals of bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/filewriters.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

std::string rgapack() { return builtProgram("rgapack"); }

// Packs three files of sizes 70000, 0 and 2, then checks the listing and extracts the two
// non-empty entries back.
TEST(Rgapack, CreateListExtractRoundTrip)
{
    std::string dir = scratchDir("rgapack-roundtrip");
    // The byte pattern (i * 7) ^ (i >> 5) varies along the file, so a misplaced or repeated block
    // would not compare equal after extraction.
    std::vector<uint8_t> big(70000);
    for (size_t i = 0; i < big.size(); i++)
        big[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    ASSERT_TRUE(writeFile(dir + "/big.bin", big));
    ASSERT_TRUE(writeFile(dir + "/empty.wav", {}));
    ASSERT_TRUE(writeFile(dir + "/tiny.bmp", {'B', 'M'}));

    // Only the exit status is checked here; 2>&1 folds any error text into the same discarded
    // output.
    ASSERT_EQ(runCommand(rgapack() + " create " + dir + "/t.rga " + dir + "/big.bin " + dir + "/empty.wav " +
                             dir + "/tiny.bmp 2>&1",
                         nullptr),
              0);
    std::string listing;
    ASSERT_EQ(runCommand(rgapack() + " list " + dir + "/t.rga", &listing), 0);
    // One line per entry in archive order: key, size, packed size.
    std::vector<std::string> lines;
    // Splits on newlines; the final '\n' moves at to listing.size(), so no empty trailing line is
    // counted.
    size_t at = 0;
    while (at < listing.size()) {
        size_t nl = listing.find('\n', at);
        lines.push_back(listing.substr(at, nl - at));
        at = nl + 1;
    }
    ASSERT_EQ(lines.size(), 3u);
    // rfind(prefix, 0) == 0 is a starts-with test; the packed size after the second space is not
    // checked.
    EXPECT_EQ(lines[0].rfind("big.bin 70000 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("empty.wav 0 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("tiny.bmp 2 ", 0), 0u) << lines[2];

    for (const char* key : {"big.bin", "tiny.bmp"}) {
        SCOPED_TRACE(key);
        std::string out = dir + "/out-" + key;
        ASSERT_EQ(runCommand(rgapack() + " extract " + dir + "/t.rga " + key + " " + out, nullptr), 0);
        std::vector<uint8_t> original, extracted;
        ASSERT_TRUE(readFile(dir + "/" + key, original));
        ASSERT_TRUE(readFile(out, extracted));
        EXPECT_EQ(original, extracted);
    }
}

TEST(Rgapack, RefusesBadInputWithAMessage)
{
    std::string dir = scratchDir("rgapack-refusals");
    // Six bytes that begin with a tag other than the archive's.
    ASSERT_TRUE(writeFile(dir + "/junk.rga", {'N', 'O', 'P', 'E', 0, 0}));
    ASSERT_TRUE(writeFile(dir + "/a.bin", {1, 2, 3}));
    // ok.rga is a valid archive for the missing-key case, which needs a key that is absent.
    ASSERT_EQ(runCommand(rgapack() + " create " + dir + "/ok.rga " + dir + "/a.bin", nullptr), 0);
    // The base name is 40 'n' plus ".bin", 44 characters, above the 31 the tool accepts.
    std::string longName = dir + "/" + std::string(40, 'n') + ".bin";
    ASSERT_TRUE(writeFile(longName, {1}));

    struct Case {
        const char* what;
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"not an archive", "list " + dir + "/junk.rga", "not a readable archive"},
        {"missing archive", "list " + dir + "/absent.rga", "not a readable archive"},
        {"missing key", "extract " + dir + "/ok.rga nothere.bin " + dir + "/x", "no readable entry"},
        {"missing input file", "create " + dir + "/n.rga " + dir + "/absent.bin", "cannot read"},
        {"key too long", "create " + dir + "/n.rga " + longName, "1 to 31 characters"},
        {"no command", "", "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        // Every refusal must exit with 1, and 2>&1 puts the message into out so it can be searched
        // for the expected words.
        EXPECT_EQ(runCommand(rgapack() + " " + c.args + " 2>&1", &out), 1);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
