/*
 * Checks the text helpers through table-driven and plain gtest cases: ReplaceAll's single
 * left-to-right pass, Trim at both ends, Find and Substring on misses and out-of-range starts,
 * ToInt32's strict parsing up to the edges of the 32-bit range, and case changes that touch ASCII
 * letters only. Each table row carries a name that its PrintTo and the instantiation's name
 * generator both use, so a failing row is reported by that name.
 */
#include "base/text_ops.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace quillora {
namespace {

// One ReplaceAll row: the input text, the substring sought, what replaces it and the whole
// expected result.
struct ReplaceCase {
  const char* name;
  std::string_view text, find, replacement, expected;
  // Test output names the row, not its bytes.
  friend void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesInOnePass) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceAll(c.text, c.find, c.replacement), c.expected);
}

// The space rows show that the scan resumes after each replacement: in "a   b" the first two
// blanks become one and the third is left alone, giving "a  b". The replacement is never
// rescanned, so "aa" with "a" to "aa" ends as "aaaa" instead of looping. An empty find leaves the
// text as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    testing::Values(
        ReplaceCase{"every_occurrence", "a,b,,c", ",", " ", "a b  c"},
        ReplaceCase{"three_spaces_leave_two", "a   b", "  ", " ", "a  b"},
        ReplaceCase{"four_spaces_leave_two", "a    b", "  ", " ", "a  b"},
        ReplaceCase{"five_spaces_leave_three", "a     b", "  ", " ", "a   b"},
        ReplaceCase{"replacement_not_rescanned", "aa", "a", "aa", "aaaa"},
        ReplaceCase{"delete", "8c2\r\n8d2", "\r", "", "8c2\n8d2"},
        ReplaceCase{"no_match", "8c2", ".", "#", "8c2"},
        ReplaceCase{"empty_find_changes_nothing", "abc", "", "x", "abc"},
        ReplaceCase{"empty_text", "", ",", " ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes 0 to 32 count as trimmable, so \x01 and \x1f go along with blanks and line breaks. Code 33
// and bytes above 127 stop the trim, and blanks inside the text stay.
TEST(TrimTest, RemovesControlCharactersAndSpacesFromBothEnds) {
  EXPECT_EQ(Trim(" \t\r\n8c2 8d2\x01 \x1f"), "8c2 8d2");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
  // Code 33 and bytes above 127 are text.
  EXPECT_EQ(Trim("!x!"), "!x!");
  EXPECT_EQ(Trim("\xe9 \xe9"), "\xe9 \xe9");
}

// Find gives the byte offset, here 5 for "ERROR", or nullopt on a miss. Substring with a start
// past the end gives "" instead of failing.
TEST(FindAndSubstringTest, HandleMissesAndOutOfRangeStarts) {
  EXPECT_EQ(Find("18*, ERROR, ", "ERROR"), 5u);
  EXPECT_EQ(Find("18*, ", "ERROR"), std::nullopt);
  EXPECT_EQ(Substring("8c2", 1), "c2");
  EXPECT_EQ(Substring("8c2", 1, 1), "c");
  EXPECT_EQ(Substring("8c2", 7), "");
}

struct IntCase {
  const char* name;
  std::string_view text;
  std::optional<std::int32_t> expected;
  // Test output names the row, not its bytes.
  friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }
};

class ToInt32Test : public testing::TestWithParam<IntCase> {};

TEST_P(ToInt32Test, ConvertsStrictly) {
  EXPECT_EQ(ToInt32(GetParam().text), GetParam().expected);
}

// Both 32-bit limits parse, and one beyond either is refused. A leading sign or leading zeros are
// accepted. Blanks, hex, a dot, a lone sign, a doubled sign and empty text are all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToInt32Test,
    testing::Values(
        IntCase{"plain", "120", 120}, IntCase{"leading_zeros", "0008", 8},
        IntCase{"plus", "+5", 5}, IntCase{"minus", "-20", -20},
        IntCase{"max", "2147483647", std::numeric_limits<std::int32_t>::max()},
        IntCase{"min", "-2147483648", std::numeric_limits<std::int32_t>::min()},
        IntCase{"above_max", "2147483648", std::nullopt},
        IntCase{"below_min", "-2147483649", std::nullopt},
        IntCase{"far_above_max", "99999999999", std::nullopt},
        IntCase{"empty", "", std::nullopt},
        IntCase{"sign_only", "-", std::nullopt},
        IntCase{"trailing_letter", "2x", std::nullopt},
        IntCase{"leading_dot", ".2", std::nullopt},
        IntCase{"blank_around", " 5", std::nullopt},
        IntCase{"hex", "0x10", std::nullopt},
        IntCase{"double_sign", "--5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a to z and A to Z change, so the bytes \xe9 and \xc9 pass through as they are.
TEST(ToUpperAsciiTest, ChangesAsciiLettersOnly) {
  EXPECT_EQ(ToUpperAscii("c#-p\xe9z"), "C#-P\xe9Z");
  EXPECT_EQ(ToLowerAscii("C#-P\xc9Z"), "c#-p\xc9z");
}

}  // namespace
}  // namespace quillora
