// Message table: the texts other modules show by number, and the shape of the
// title scroller line, which the small font must be able to draw whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/i18n.h"

namespace {

// Message n of the current language sits in the flat translation array at lang_id *
// MESSAGES_PER_LANGUAGE + n, so with lang_id 0 message 8 is translation[8].
const char* message(int n) { return translation[lang_id * MESSAGES_PER_LANGUAGE + n]; }

// Characters both fonts hold beyond the letters and digits.
bool drawable(char c)
{
    // Lower-case letters fail this check, so a text can only pass if it is written in capitals,
    // digits and the listed punctuation.
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr(" .,:!?-()>%'/", c) != nullptr;
}

TEST(Messages, TextsAreFoundByTheirNumbers)
{
    const struct {
        int number;
        const char* text;
    } expected[] = {
        {0, "IMPALED TO DEATH"},
        {8, "KILLED BY SKULL"},
        {9, " HURRY:"},
        {15, "KWELT, RUN!"},
        {18, "PRESS START"},
        {23, "PRESS START"},
        {24, "NOT AVAILABLE"},
        {44, "NOT AVAILABLE"},
        {50, "(RESTART TO APPLY)"},
        {57, "ALREADY USED, CHOOSE ANOTHER ONE"},
        {62, "PRESS LEFT FOR YES, PRESS RIGHT FOR NO"},
        {81, "SDL, SDL MIXER, LIBMODPLUG"},
        {89, ""},
        {95, "YOU HAVE BEEN WARNED!"},
    };
    // The expected texts belong to the first block of the table, so they only match while lang_id
    // is 0.
    EXPECT_EQ(lang_id, 0);
    for (const auto& e : expected)
        EXPECT_STREQ(message(e.number), e.text) << "message " << e.number;
}

TEST(Messages, EveryTextIsUpperCaseAndDrawable)
{
    // Covers every slot of every language. ASSERT_NE stops the test before a null entry would be
    // read character by character.
    for (int n = 0; n < MESSAGES_PER_LANGUAGE * LANGUAGES; n++) {
        ASSERT_NE(translation[n], nullptr) << "message " << n;
        for (const char* c = translation[n]; *c != '\0'; c++)
            EXPECT_TRUE(drawable(*c)) << "message " << n << " holds '" << *c << "'";
    }
}

TEST(Messages, ScrollerLineEntersAndLeavesAnEmptyLine)
{
    // The length must lie between 900 and 1050. The text must start and end with exactly
    // CREDITS_MARGIN_BLANKS blanks: the margin has to be blank, and the characters just inside it
    // must not be. It must also name each listed credit somewhere.
    const std::string line = message(MSG_CREDITS);
    EXPECT_GE(line.size(), 900u);
    EXPECT_LE(line.size(), 1050u);
    const std::string margin(CREDITS_MARGIN_BLANKS, ' ');
    EXPECT_EQ(line.substr(0, CREDITS_MARGIN_BLANKS), margin);
    EXPECT_EQ(line.substr(line.size() - CREDITS_MARGIN_BLANKS), margin);
    EXPECT_NE(line[CREDITS_MARGIN_BLANKS], ' ');
    EXPECT_NE(line[line.size() - CREDITS_MARGIN_BLANKS - 1], ' ');
    for (const char* name : {"KWELT 3", "2026", "SDL", "LIBMODPLUG", "ZLIB"})
        EXPECT_NE(line.find(name), std::string::npos) << name;
}

}  // namespace
