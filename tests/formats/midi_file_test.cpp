/*
 * Checks the Standard MIDI File reader and writer on hand-built bytes. A table of damaged files
 * must each be refused or read with a warning that names the byte offset. Further tests cover the
 * size caps, running status across meta and system-exclusive events, SMPTE timing inside an RMID
 * wrapper with name re-encoding, and a write-then-read round trip in both timing modes. Small
 * helpers join byte vectors and wrap track data in chunks with a true or false length, and
 * MidiBuilder makes the larger file.
 */
#include "formats/midi_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formats/midi_builder.h"

namespace quillora {
namespace {

using testing_midi::MidiBuilder;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) {
    joined.insert(joined.end(), part.begin(), part.end());
  }
  return joined;
}

Bytes BigEndian32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24),
          static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

// A header of format 1 at 96 ticks per quarter announcing `tracks`.
Bytes Header(std::uint8_t tracks = 1) {
  // Fourteen bytes: the tag at 0, the length 6 at 4, the format at 8, the track count at 10 and
  // the division at 12. These are the offsets the header refusals and warnings name.
  return Joined({Text("MThd"), {0, 0, 0, 6, 0, 1, 0, tracks, 0, 96}});
}

// A track chunk around `data`, its length as given or the true one.
Bytes TrackChunk(const Bytes& data, std::int64_t claimed = -1) {
  // A false `claimed` length lets a case lie about the chunk. cut_inside_a_note claims 12 bytes
  // but holds 7, so its note-off, whose delta sits at byte 22 + 4 = 26, runs past the end.
  // chunk_longer_than_the_file claims 100 over the 12 bytes of a quarter note and end-of-track.
  return Joined({Text("MTrk"),
                 BigEndian32(static_cast<std::uint32_t>(
                     claimed < 0 ? data.size() : claimed)),
                 data});
}

// Four bytes with its zero delta, so a track chunk holding only it spans bytes 14 to 25, and
// whatever follows starts at byte 26.
const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};
// A quarter note C4: on at 0, off at 96 (delta 0x60).
const Bytes kQuarterC = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40};

struct ReadCase {
  const char* name;
  Bytes bytes;
  // A refusal's reason contains this, or else one warning does.
  bool refused;
  std::string reason;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class MidiFileReadCases : public testing::TestWithParam<ReadCase> {};

// A refused file must also yield no tracks. A file that is read only has to mention the reason in
// some warning, so the warnings are joined first.
TEST_P(MidiFileReadCases, RefusesOrWarnsWithTheByteOffset) {
  const MidiFileRead read = ReadMidiFile(GetParam().bytes);
  if (GetParam().refused) {
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error.find(GetParam().reason), std::string::npos)
        << read.error;
    EXPECT_TRUE(read.file.tracks.empty());
    return;
  }
  ASSERT_TRUE(read.ok()) << read.error;
  std::string all;
  for (const std::string& warning : read.warnings) all += warning + "\n";
  // Offsets name the byte concerned: the lone data byte 3C is at 23, right after the delta at 22,
  // and the second 90 is at 25. The system message F2, though at 23, is named at 22, where its
  // event's delta begins. Three trailing bytes count as stray, while nine, more than a chunk
  // header's eight, count as no chunk.
  EXPECT_NE(all.find(GetParam().reason), std::string::npos) << all;
}

// Byte offsets: the header takes bytes 0 to 13, a track's chunk header 14
// to 21, so its first event starts at byte 22.
INSTANTIATE_TEST_SUITE_P(
    Damage, MidiFileReadCases,
    testing::Values(
        ReadCase{"empty", {}, true, "the file is empty"},
        ReadCase{"text", Text("not a midi file"), true,
                 "not a MIDI file: it begins with the bytes 6E 6F 74 20 at "
                 "byte 0"},
        ReadCase{"riff_of_another_kind",
                 Joined({Text("RIFF"), {4, 0, 0, 0}, Text("WAVE")}), true,
                 "a RIFF file of another kind"},
        ReadCase{"header_cut", Joined({Text("MThd"), {0, 0, 0, 6, 0, 1}}), true,
                 "the MIDI header at byte 0 is cut off"},
        ReadCase{"format_3",
                 Joined({Text("MThd"), {0, 0, 0, 6, 0, 3, 0, 1, 0, 96}}), true,
                 "the MIDI format 3 at byte 8 is none of"},
        ReadCase{"division_zero",
                 Joined({Text("MThd"), {0, 0, 0, 6, 0, 1, 0, 1, 0, 0}}), true,
                 "at byte 12 gives 0 ticks per quarter note"},
        ReadCase{"smpte_23_frames",
                 Joined({Text("MThd"), {0, 0, 0, 6, 0, 1, 0, 1, 0xE9, 40}}),
                 true, "gives 23 SMPTE frames per second"},
        ReadCase{"no_track", Header(), true, "holds no track"},
        ReadCase{"cut_inside_a_note",
                 Joined({Header(),
                         TrackChunk({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C},
                                    12)}),
                 false,
                 "track 1: it ends inside the event that starts at byte 26"},
        ReadCase{"data_byte_without_status",
                 Joined({Header(), TrackChunk({0x00, 0x3C, 0x40})}), false,
                 "track 1: the data byte 3C at byte 23 follows no status "
                 "byte"},
        ReadCase{"status_byte_as_data",
                 Joined({Header(), TrackChunk({0x00, 0x90, 0x3C, 0x90})}),
                 false, "the status byte 90 at byte 25 stands where a data"},
        ReadCase{"delta_of_five_bytes",
                 Joined({Header(), TrackChunk({0x80, 0x80, 0x80, 0x80, 0x00,
                                               0xFF, 0x2F, 0x00})}),
                 false, "a delta time at byte 22 is cut off or longer"},
        ReadCase{"chunk_longer_than_the_file",
                 Joined({Header(),
                         TrackChunk(Joined({kQuarterC, kEndOfTrack}), 100)}),
                 false,
                 "track 1 at byte 14 claims 100 bytes but only 12 follow"},
        ReadCase{
            "bytes_after_the_end_of_track",
            Joined({Header(), TrackChunk(Joined({kEndOfTrack, kQuarterC}))}),
            false, "8 bytes after the end of track 1, at byte 26"},
        ReadCase{"no_end_of_track", Joined({Header(), TrackChunk(kQuarterC)}),
                 false,
                 "track 1 has no end-of-track event; it ends at byte 30"},
        ReadCase{"stray_bytes",
                 Joined({Header(), TrackChunk(kEndOfTrack), {1, 2, 3}}), false,
                 "3 stray bytes at the end of the file, at byte 26"},
        ReadCase{"garbage_after_the_tracks",
                 Joined({Header(),
                         TrackChunk(kEndOfTrack),
                         {0, 1, 2, 3, 4, 5, 6, 7, 8}}),
                 false, "the bytes at byte 26 are no chunk of a MIDI file"},
        ReadCase{"track_count_disagrees",
                 Joined({Header(3), TrackChunk(kEndOfTrack)}), false,
                 "the header at byte 10 announces 3 tracks, the file holds 1"},
        ReadCase{"foreign_chunk",
                 Joined({Header(),
                         Text("Junk"),
                         {0, 0, 0, 2, 'h', 'i'},
                         TrackChunk(kEndOfTrack)}),
                 false,
                 "the chunk 'Junk' at byte 14 is not MIDI and was skipped"},
        ReadCase{"live_message",
                 Joined({Header(), TrackChunk({0x00, 0xF2, 0x01, 0x02, 0x00,
                                               0xFF, 0x2F, 0x00})}),
                 false, "the system message F2 at byte 22"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiFileReadTest, RefusesFilesBeyondItsCaps) {
  // This is one byte over the cap. The bytes are zeros, no MIDI at all, yet the expected error is
  // the size one, so size is checked before content.
  const Bytes tooLarge(kMaxMidiFileBytes + 1, 0);
  EXPECT_NE(ReadMidiFile(tooLarge).error.find("more than 16 MiB"),
            std::string::npos);

  // The header announces no tracks, so the cap must come from counting chunks; the <= adds
  // kMaxMidiTracks + 1 of them.
  Bytes manyTracks = Header(0);
  for (std::size_t i = 0; i <= kMaxMidiTracks; ++i) {
    const Bytes chunk = TrackChunk(kEndOfTrack);
    manyTracks.insert(manyTracks.end(), chunk.begin(), chunk.end());
  }
  EXPECT_NE(ReadMidiFile(manyTracks).error.find("more than 1024 tracks"),
            std::string::npos);

  // Note-ons with running status: three bytes an event.
  Bytes notes = {0x00, 0x90, 0x3C, 0x40};
  // With the full note-on before the loop, the track holds kMaxMidiEvents + 1 events, one past the
  // cap, and no end-of-track.
  for (std::size_t i = 0; i < kMaxMidiEvents; ++i) {
    notes.insert(notes.end(), {0x00, 0x3C, 0x40});
  }
  const MidiFileRead crowded =
      ReadMidiFile(Joined({Header(), TrackChunk(notes)}));
  EXPECT_NE(crowded.error.find("more than 2000000 notes and other events"),
            std::string::npos)
      << crowded.error;
}

TEST(MidiFileReadTest, RunningStatusOutlivesMetaEventsAndSystemExclusive) {
  // A scale C D E in running status, with a text event before D and a
  // system-exclusive message before E; velocity 0 ends each note.
  const Bytes track = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00,  // C
                       0x00, 0xFF, 0x01, 0x01, 'x',               // text
                       0x00, 0x3E, 0x40, 0x60, 0x3E, 0x00,        // D
                       0x00, 0xF0, 0x02, 0x7E, 0xF7,              // sysex
                       0x00, 0x40, 0x40, 0x60, 0x40, 0x00,        // E
                       0x00, 0xFF, 0x2F, 0x00};
  const MidiFileRead read = ReadMidiFile(Joined({Header(), TrackChunk(track)}));
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_TRUE(read.warnings.empty());
  ASSERT_EQ(read.file.tracks.size(), 1u);
  const std::vector<MidiEvent>& events = read.file.tracks[0].events;
  // The text event and the system-exclusive message do not appear among the events, and each
  // note-on of velocity 0 is reported as a note-off.
  ASSERT_EQ(events.size(), 6u);
  const int keys[] = {60, 60, 62, 62, 64, 64};
  // Worked ticks: C sounds from 0 to 96. The text event and D start at 96 with delta 0, and D ends
  // at 192. The sysex and E start at 192, and E ends at 288.
  const std::uint64_t ticks[] = {0, 96, 96, 192, 192, 288};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind,
              i % 2 ? MidiEventKind::kNoteOff : MidiEventKind::kNoteOn)
        << i;
    EXPECT_EQ(events[i].key, keys[i]) << i;
    EXPECT_EQ(events[i].tick, ticks[i]) << i;
  }
  EXPECT_EQ(read.file.tracks[0].endTick, 288u);
}

TEST(MidiFileReadTest, ReadsSmpteTimingAndRmidAndLatin1Names) {
  MidiBuilder builder(0xE728);  // 25 frames of 40 ticks
  // The track name ends in the single Latin-1 byte E9, which is not valid UTF-8, while the
  // instrument name is UTF-8 already. The reader must re-encode the first and keep the second.
  builder.Track("Caf\xE9").Meta(0, 0x04, "Fl\xC3\xBBte").Note(0, 500, 72);
  const Bytes smf = builder.Bytes();
  // RIFF, size, RMID, then the "data" chunk holding the file.
  const std::uint32_t size = static_cast<std::uint32_t>(smf.size());
  const Bytes littleEndianSize = {static_cast<std::uint8_t>(size),
                                  static_cast<std::uint8_t>(size >> 8),
                                  static_cast<std::uint8_t>(size >> 16),
                                  static_cast<std::uint8_t>(size >> 24)};
  // Five four-byte fields (RIFF, its size, RMID, data and the data size) put the SMF at byte 20.
  // The RIFF size is left at zero, and both reads still succeed.
  const Bytes rmid = Joined({Text("RIFF"),
                             {0, 0, 0, 0},
                             Text("RMID"),
                             Text("data"),
                             littleEndianSize,
                             smf});

  for (const Bytes& bytes : {smf, rmid}) {
    const MidiFileRead read = ReadMidiFile(bytes);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.file.ticksPerQuarter, 0);
    EXPECT_EQ(read.file.framesPerSecond, 25);
    EXPECT_EQ(read.file.ticksPerFrame, 40);
    ASSERT_EQ(read.file.tracks.size(), 1u);
    EXPECT_EQ(read.file.tracks[0].name, "Caf\xC3\xA9");  // Latin-1 é
    EXPECT_EQ(read.file.tracks[0].instrumentName, "Fl\xC3\xBBte");  // UTF-8
    EXPECT_EQ(read.file.tracks[0].events.size(), 2u);
  }

  // Offsets count from the start of the RMID file: the SMF starts at 20.
  Bytes damaged = rmid;
  // Worked offsets: the track events start at 20 + 22 = 42. The name meta takes 8 bytes, the
  // instrument meta 10, the note-on 4 and the note-off 5, since a delta of 500 needs two bytes.
  // The end-of-track therefore starts at 69, and cutting 2 bytes leaves it incomplete.
  damaged.resize(damaged.size() - 2);
  const MidiFileRead read = ReadMidiFile(damaged);
  ASSERT_TRUE(read.ok()) << read.error;
  // Only the first and third of the three warnings are checked.
  ASSERT_EQ(read.warnings.size(), 3u);
  EXPECT_NE(read.warnings[0].find("the RMID data chunk at byte 12"),
            std::string::npos)
      << read.warnings[0];
  EXPECT_NE(read.warnings[2].find("the event that starts at byte 69"),
            std::string::npos)
      << read.warnings[2];
}

TEST(MidiFileWriteTest, WhatItWritesReadsBackEventForEvent) {
  // The same file is written with ticks per quarter and again with SMPTE timing, where
  // ticksPerQuarter is 0 as the reader reports it.
  for (const bool smpte : {false, true}) {
    MidiFile file;
    file.format = 1;
    file.ticksPerQuarter = smpte ? 0 : 960;
    file.framesPerSecond = smpte ? 29 : 0;
    file.ticksPerFrame = smpte ? 80 : 0;
    MidiTrack& conductor = file.tracks.emplace_back();
    conductor.name = "Tempo \xE2\x99\xAA";
    // 0xFFFFFF is the largest tempo three bytes hold. Tick 600,000,000 exceeds 0x0FFFFFFF, the
    // largest four-byte delta time, and must still come back exact.
    conductor.events = {{.tick = 0,
                         .kind = MidiEventKind::kTempo,
                         .microsecondsPerQuarter = 500000},
                        {.tick = 0,
                         .kind = MidiEventKind::kTimeSignature,
                         .numerator = 6,
                         .denominatorPower = 3},
                        {.tick = 600'000'000,
                         .kind = MidiEventKind::kTempo,
                         .microsecondsPerQuarter = 0xFFFFFF}};
    conductor.endTick = 600'000'000;
    MidiTrack& tune = file.tracks.emplace_back();
    tune.instrumentName = "Whistle";
    // Key 127 and velocity 1 are the edges of the data range, since velocity 0 would be read back
    // as a note-off. The note-off and the all-notes-off share tick 970 and must keep their order.
    tune.events = {
        {.tick = 0,
         .kind = MidiEventKind::kProgramChange,
         .channel = 3,
         .program = 78},
        {.tick = 10,
         .kind = MidiEventKind::kNoteOn,
         .channel = 3,
         .key = 127,
         .velocity = 1},
        {.tick = 970,
         .kind = MidiEventKind::kNoteOff,
         .channel = 3,
         .key = 127},
        {.tick = 970, .kind = MidiEventKind::kAllNotesOff, .channel = 15}};
    // 5000 lies past the last event at 970, so the end-of-track carries a delta of 4030.
    tune.endTick = 5000;

    const MidiFileRead read = ReadMidiFile(WriteMidiFile(file));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
    EXPECT_EQ(read.file.format, 1);
    EXPECT_EQ(read.file.ticksPerQuarter, file.ticksPerQuarter);
    EXPECT_EQ(read.file.framesPerSecond, file.framesPerSecond);
    EXPECT_EQ(read.file.ticksPerFrame, file.ticksPerFrame);
    ASSERT_EQ(read.file.tracks.size(), 2u);
    for (std::size_t t = 0; t < 2; ++t) {
      EXPECT_EQ(read.file.tracks[t].name, file.tracks[t].name);
      EXPECT_EQ(read.file.tracks[t].instrumentName,
                file.tracks[t].instrumentName);
      EXPECT_EQ(read.file.tracks[t].events, file.tracks[t].events);
      EXPECT_EQ(read.file.tracks[t].endTick, file.tracks[t].endTick);
    }
  }
}

}  // namespace
}  // namespace quillora
