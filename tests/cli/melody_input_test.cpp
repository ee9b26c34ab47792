// The one melody reader: recognised by content, never by name.
#include "cli/melody_input.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillora {
namespace {

// One input and what RecogniseMelody must find in it: the format label, the title, the notes, and
// a tempo that is nullopt when the input gives none.
struct RecogniseCase {
  const char* name;
  std::string bytes;
  std::string_view format;
  std::string title, notes;
  std::optional<std::int32_t> tempo;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const RecogniseCase& c, std::ostream* out) { *out << c.name; }

class RecognisesByContent : public testing::TestWithParam<RecogniseCase> {};

TEST_P(RecognisesByContent, GivesTitleNotesAndTempo) {
  const MelodyRead read = RecogniseMelody(GetParam().bytes);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.melody.format, GetParam().format);
  EXPECT_EQ(read.melody.title, GetParam().title);
  EXPECT_EQ(read.melody.notes, GetParam().notes);
  EXPECT_EQ(read.melody.tempo, GetParam().tempo);
}

// A BOM, blanks and another letter case still mark a [Melody] section, and that section may follow
// others. A melody file without Temp gets 120, but a non-numeric Temp gives nullopt, as notation
// does. RTTTL notes come out in octave 2 both for o=5 with c6 and with no o at all. With no
// settings, notes are quarters and the tempo is 63. Colons between notes, or a bracketed later
// line, keep text as notation, and empty input counts as notation too.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RecognisesByContent,
    testing::Values(
        RecogniseCase{"melody_file",
                      "[Melody]\r\nTitle=Grace\r\nNotes=4c1\r\n"
                      "Temp=90\r\n",
                      "melody file", "Grace", "4c1", 90},
        RecogniseCase{"melody_file_other_case_and_bom",
                      "\xEF\xBB\xBF  [ melody ]\nnotes=8d2\n", "melody file",
                      "", "8d2", 120},
        RecogniseCase{"melody_file_tempo_not_a_number",
                      "[Melody]\nNotes=8d2\nTemp=fast\n", "melody file", "",
                      "8d2", std::nullopt},
        RecogniseCase{"section_among_others",
                      "[Other]\nx=1\n[Melody]\nNotes=4e1\n", "melody file", "",
                      "4e1", 120},
        RecogniseCase{"rtttl", "Tune:d=4,o=5,b=100:8c6,8e6", "RTTTL", "Tune",
                      "8c2 8e2", 100},
        RecogniseCase{"rtttl_no_defaults", "x::c,d", "RTTTL", "x", "4c2 4d2",
                      63},
        RecogniseCase{"rtx_style_setting", "x:d=4,s=N:c", "RTTTL", "x", "4c2",
                      63},
        RecogniseCase{"notation", "8c2 4#f1 16-", "notation", "",
                      "8c2 4#f1 16-", std::nullopt},
        RecogniseCase{"notation_holding_colons", "8c2: 8d2: 8e2", "notation",
                      "", "8c2: 8d2: 8e2", std::nullopt},
        RecogniseCase{"notation_on_lines", "8c2\n[8d2]\n", "notation", "",
                      "8c2\n[8d2]\n", std::nullopt},
        RecogniseCase{"empty", "", "notation", "", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// 10000 copies of "8c2 " pass. One more note makes 10001 and is refused, and the same count
// refuses notes inside a melody file.
TEST(MelodyInputTest, MoreNotesThanTheComposerHoldsAreRefused) {
  std::string notes;
  for (int i = 0; i < 10000; ++i) notes += "8c2 ";
  EXPECT_TRUE(RecogniseMelody(notes).ok());
  const MelodyRead tooMany = RecogniseMelody(notes + "8d2");
  EXPECT_EQ(tooMany.error,
            "the melody has 10001 notes; the phone's composer takes at most "
            "10000");
  const MelodyRead inAFile =
      RecogniseMelody("[Melody]\nNotes=" + notes + "8d2");
  EXPECT_EQ(inAFile.error, tooMany.error);
}

// Notes are counted from 1, so 4x5, the second token, is note 2.
TEST(MelodyInputTest, RefusedRtttlNamesTheToken) {
  const MelodyRead read = RecogniseMelody("x:d=4:c,4x5");
  EXPECT_EQ(read.error, "not RTTTL: note 2 '4x5' is not a note or a pause");
}

// This input is one byte past 16 MiB. With no path, ReadMelodyInput reads the stream, returns
// nullopt and writes the reason to err.
TEST(MelodyInputTest, StandardInputOverTheSizeLimitIsRefused) {
  std::istringstream in(std::string(16 * 1024 * 1024 + 1, ' '));
  std::ostringstream err;
  EXPECT_EQ(ReadMelodyInput(std::nullopt, in, err), std::nullopt);
  EXPECT_EQ(err.str(),
            "quillora-cli: standard input: larger than 16 MiB, the most a "
            "melody may take\n");
}

TEST(MelodyInputTest, TheTempoOptionWinsThenTheInputsThen120) {
  MelodyInput melody;
  EXPECT_EQ(MelodyTempo(melody, std::nullopt), 120);
  melody.tempo = 90;
  EXPECT_EQ(MelodyTempo(melody, std::nullopt), 90);
  EXPECT_EQ(MelodyTempo(melody, 200), 200);
}

}  // namespace
}  // namespace quillora
