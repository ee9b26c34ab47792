// Where the notes of a taken melody stand in the text typed since.
#include "notation/followed_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace quillora {
namespace {

TEST(FollowedTextTest, AMelodysItemsAreItsNotesAsTyped) {
  // A comma and a doubled blank separate; a line break without a blank
  // joins two notes into one; one character is no note.
  const std::string melody = "8c2,  4.d1\n8e1 - 16p";
  const FollowedText followed = FollowedText::Melody(melody);
  ASSERT_EQ(followed.ItemCount(), 3u);
  EXPECT_EQ(followed.Find(melody, 0), (TextSpan{0, 3}));
  EXPECT_EQ(followed.Find(melody, 1), (TextSpan{6, 8}));  // "4.d1\n8e1"
  EXPECT_EQ(followed.Find(melody, 2), (TextSpan{17, 3}));
  EXPECT_EQ(followed.Find(melody, 3), std::nullopt);
}

// The text typed since the melody "8c2 4d1 8e2" was taken, and whether it
// still holds the note "4d1" (bytes 4 to 6) where it was.
struct EditCase {
  const char* name;
  std::string now;
  bool holds;
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class FollowedTextEdits : public testing::TestWithParam<EditCase> {};

TEST_P(FollowedTextEdits,
       HoldTheNoteOnlyWhereNothingUpToTheByteAfterItChanged) {
  const FollowedText followed = FollowedText::Melody("8c2 4d1 8e2");
  EXPECT_EQ(followed.Find(GetParam().now, 1).has_value(), GetParam().holds);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FollowedTextEdits,
    testing::Values(EditCase{"Unchanged", "8c2 4d1 8e2", true},
                    EditCase{"TypedAfter", "8c2 4d1 8e2 16f1", true},
                    EditCase{"ChangedPastTheBlank", "8c2 4d1 4e2", true},
                    EditCase{"TypedRightAfter", "8c2 4d12 8e2", false},
                    EditCase{"BlankAfterGone", "8c2 4d18e2", false},
                    EditCase{"ChangedInside", "8c2 4#d1 8e2", false},
                    EditCase{"TypedBefore", "4c2 4d1 8e2", false},
                    EditCase{"CutShort", "8c2 4d", false},
                    EditCase{"Emptied", "", false}),
    [](const testing::TestParamInfo<EditCase>& info) {
      return std::string(info.param.name);
    });

TEST(FollowedTextTest, TheLastNoteIsHeldWhileNothingIsJoinedToIt) {
  const FollowedText followed = FollowedText::Melody("8c2 4d1");
  EXPECT_TRUE(followed.Find("8c2 4d1", 1));
  EXPECT_TRUE(followed.Find("8c2 4d1 8e1", 1));
  EXPECT_TRUE(followed.Find("8c2 4d1,8e1", 1));
  EXPECT_FALSE(followed.Find("8c2 4d12", 1));      // another note now
  EXPECT_FALSE(followed.Find("8c2 4d1\n8e1", 1));  // joined over the break
  EXPECT_TRUE(followed.Unchanged("8c2 4d1"));
  EXPECT_FALSE(followed.Unchanged("8c2 4d1 "));
}

TEST(FollowedTextTest, AnyItemsCanBeFollowed) {
  // A key list's items: "18*", "2", "0".
  const FollowedText keys("18*, 2,  0, ", {{0, 3}, {5, 1}, {9, 1}});
  EXPECT_EQ(keys.Find("18*, 2,  0, 5, ", 2), (TextSpan{9, 1}));
  EXPECT_EQ(keys.Find("18*, 2#,  0, ", 1), std::nullopt);
  EXPECT_EQ(FollowedText().Find("", 0), std::nullopt);
}

}  // namespace
}  // namespace quillora
