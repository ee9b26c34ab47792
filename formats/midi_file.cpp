/*
 * Reads and writes Standard MIDI Files. ReadMidiFile checks the size and unwraps an RMID container
 * when the bytes start with RIFF. It then parses the MThd header and walks the chunks: each MTrk
 * chunk goes to a TrackReader over its own bytes, and any other chunk is skipped with a warning.
 * Damage inside a track ends only that track, with a warning. The caps on events and tracks refuse
 * the whole file, and one event budget is shared by all tracks through a reference. WriteMidiFile
 * goes the other way, writing the header and then each track's bytes from TrackBytes, each
 * preceded by its length.
 */
#include "formats/midi_file.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace quillora {
namespace {

// Variable-length numbers hold 7 bits a byte in at most four bytes.
constexpr std::uint32_t kMaxVariableLength = 0x0FFFFFFF;
// The upper nibble of a channel status byte is the message type; the lower nibble is the channel.
constexpr std::uint8_t kMessageTypeMask = 0xF0;

// Offsets count from the start of the whole input, including any RMID wrapper.
std::string At(std::size_t offset) {
  return "at byte " + std::to_string(offset);
}

// Two upper-case hex digits, so 0x9F gives "9F".
std::string Hex(std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// A cursor over a part of the input that refuses every read past its end.
// Offsets are those of the whole input, for the messages.
class ByteReader {
 public:
  ByteReader(std::span<const std::uint8_t> bytes, std::size_t base)
      : bytes_(bytes), base_(base) {}

  // Every read checks what remains first, so pos_ never passes the end and Remaining never
  // underflows.
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t Offset() const { return base_ + pos_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  std::optional<std::uint8_t> Peek() const {
    if (AtEnd()) return std::nullopt;
    return bytes_[pos_];
  }
  std::optional<std::uint8_t> Byte() {
    if (AtEnd()) return std::nullopt;
    return bytes_[pos_++];
  }
  // Most significant byte first: for count 2, the bytes 01 E0 give 480. A count above 4 would not
  // fit the result.
  std::optional<std::uint32_t> BigEndian(std::size_t count) {
    if (Remaining() < count) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | bytes_[pos_++];
    return value;
  }
  // A variable-length number; nothing when it is cut off or runs over four
  // bytes.
  std::optional<std::uint32_t> VariableLength() {
    // Each byte adds 7 bits, and every byte but the last has its high bit set. The bytes 81 48
    // give 1*128 + 72 = 200.
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::optional<std::uint8_t> byte = Byte();
      if (!byte) return std::nullopt;
      value = value << 7 | (*byte & 0x7F);
      if (!(*byte & 0x80)) return value;
    }
    return std::nullopt;
  }
  // The span points into the input, so the input must outlive it.
  std::optional<std::span<const std::uint8_t>> Take(std::size_t count) {
    if (Remaining() < count) return std::nullopt;
    const std::span<const std::uint8_t> taken = bytes_.subspan(pos_, count);
    pos_ += count;
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t base_;
  std::size_t pos_ = 0;
};

// Checks lead and continuation bytes only. C0, C1 and F5 to FF are never accepted as leads.
bool IsUtf8(std::span<const std::uint8_t> text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::uint8_t lead = text[i];
    std::size_t following = 0;
    if (lead < 0x80) {
      following = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      following = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      following = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      following = 3;
    } else {
      return false;
    }
    // Fails when a sequence runs past the end; for example, E2 as the last byte still needs two
    // more.
    if (text.size() - i - 1 < following) return false;
    for (std::size_t k = 1; k <= following; ++k) {
      if ((text[i + k] & 0xC0) != 0x80) return false;
    }
    i += following + 1;
  }
  return true;
}

// MIDI names carry no encoding: UTF-8 stays as it is, anything else is read
// as Latin-1, the usual encoding of older files.
std::string TextAsUtf8(std::span<const std::uint8_t> text) {
  if (IsUtf8(text)) return std::string(text.begin(), text.end());
  std::string converted;
  // Each Latin-1 byte takes at most two UTF-8 bytes.
  converted.reserve(text.size() * 2);
  for (const std::uint8_t byte : text) {
    if (byte < 0x80) {
      converted.push_back(static_cast<char>(byte));
    } else {
      // The Latin-1 byte E9 becomes C3 A9: C0|3 followed by 80|29.
      converted.push_back(static_cast<char>(0xC0 | byte >> 6));
      converted.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return converted;
}

// Data bytes of the system messages F1 to FE, which MIDI sends down a cable
// but a file may not hold; -1 for the two that a file uses, F0 and F7
// (system exclusive) and FF (meta).
int LiveMessageDataBytes(std::uint8_t status) {
  // F1 (time code quarter frame) and F3 (song select) carry one data byte, F2 (song position)
  // carries two, and the other live messages carry none.
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 1;
    case 0xF2:
      return 2;
    case 0xF0:
    case 0xF7:
    case 0xFF:
      return -1;
    default:
      return 0;
  }
}

// Reads the events of one track's chunk. Damage ends the track with a
// warning; the returned text, empty otherwise, refuses the whole file.
class TrackReader {
 public:
  // eventsLeft and warnings are shared with ReadMidiFile and with every other track, so both must
  // outlive the reader.
  TrackReader(ByteReader data, std::size_t number, std::size_t& eventsLeft,
              std::vector<std::string>& warnings)
      : data_(data),
        where_("track " + std::to_string(number)),
        eventsLeft_(eventsLeft),
        warnings_(warnings) {}

  std::string Read(MidiTrack& track) {
    // Stops at the end of the chunk, after an end-of-track event, or on damage. tick_ sums the
    // delta times, so each event gets an absolute tick.
    while (!data_.AtEnd() && !ended_ && !damaged_) {
      eventStart_ = data_.Offset();
      const std::optional<std::uint32_t> delta = data_.VariableLength();
      if (!delta) {
        Damaged("a delta time " + At(eventStart_) +
                " is cut off or longer than four bytes");
        break;
      }
      tick_ += *delta;
      // Only a non-empty text refuses the file. Damage returns empty and stops the loop through
      // damaged_.
      if (std::string error = ReadEvent(track); !error.empty()) return error;
    }
    // The tick of the last delta read, which is that of the end-of-track event when there is one.
    track.endTick = tick_;
    if (ended_ && !data_.AtEnd()) {
      warnings_.push_back(std::to_string(data_.Remaining()) +
                          " bytes after the end of " + where_ + ", " +
                          At(data_.Offset()) + ", were ignored");
    } else if (!ended_ && !damaged_) {
      warnings_.push_back(where_ + " has no end-of-track event; it ends " +
                          At(data_.Offset()));
    }
    return {};
  }

 private:
  // Reads one event after its delta time. Keep is the only source of a refusing error; every other
  // problem is recorded as damage.
  std::string ReadEvent(MidiTrack& track) {
    const std::optional<std::uint8_t> next = data_.Peek();
    if (!next) return Cut();
    std::uint8_t status = *next;
    // A byte below 80 is data, and running status repeats the last channel status. So 90 3C 64
    // followed by 3E 64 is a second note-on.
    if (status < 0x80) {
      if (runningStatus_ == 0) {
        return Damaged("the data byte " + Hex(status) + " " +
                       At(data_.Offset()) + " follows no status byte");
      }
      status = runningStatus_;
    } else {
      // A status byte is consumed here. Under running status, the data byte is left for the
      // message reader.
      data_.Byte();
    }
    if (status < 0xF0) return ReadChannelMessage(status, track);
    if (status == 0xFF) return ReadMeta(track);
    const int dataBytes = LiveMessageDataBytes(status);
    if (dataBytes < 0) {  // system exclusive: a length, then its bytes
      const std::optional<std::uint32_t> length = data_.VariableLength();
      // The system exclusive bytes are skipped, not kept.
      if (!length || !data_.Take(*length)) return Cut();
      return {};
    }
    if (!liveMessageSeen_) {
      liveMessageSeen_ = true;
      warnings_.push_back(where_ + " holds the system message " + Hex(status) +
                          " " + At(eventStart_) +
                          ", which belongs to a MIDI cable and not to a file; "
                          "such messages were skipped");
    }
    // System common messages end running status; real-time ones do not.
    if (status <= 0xF6) runningStatus_ = 0;
    // A status byte in place of one of these data bytes marks damage and stops the loop.
    for (int i = 0; i < dataBytes && !damaged_; ++i) DataByte();
    return {};
  }

  std::string ReadChannelMessage(std::uint8_t status, MidiTrack& track) {
    // Only channel messages set running status, so later bare data bytes reuse this status.
    runningStatus_ = status;
    const std::uint8_t type = status & kMessageTypeMask;
    // Program change (C0) and channel pressure (D0) carry one data byte; every other channel
    // message carries two.
    const int dataBytes = type == 0xC0 || type == 0xD0 ? 1 : 2;
    std::uint8_t bytes[2] = {0, 0};
    for (int i = 0; i < dataBytes; ++i) {
      DataByte();
      if (damaged_) return {};
      bytes[i] = lastData_;
    }
    MidiEvent event;
    event.tick = tick_;
    event.channel = status & 0x0F;
    switch (type) {
      case 0x80:
        event.kind = MidiEventKind::kNoteOff;
        event.key = bytes[0];
        break;
      case 0x90:
        // A note-on with velocity 0 is the usual shorthand for a note-off.
        event.kind =
            bytes[1] == 0 ? MidiEventKind::kNoteOff : MidiEventKind::kNoteOn;
        event.key = bytes[0];
        event.velocity = bytes[1];
        break;
      case 0xB0:
        // All sound off, all notes off, and the mode changes that imply it.
        if (bytes[0] != 120 && bytes[0] < 123) return {};
        // Controllers 120 and 123 to 127 become kAllNotesOff; controllers 121 and 122 are dropped.
        event.kind = MidiEventKind::kAllNotesOff;
        break;
      case 0xC0:
        event.kind = MidiEventKind::kProgramChange;
        event.program = bytes[0];
        break;
      // Key pressure, channel pressure and pitch bend (A0, D0, E0) are read so the track stays in
      // step, but they are not kept.
      default:
        return {};
    }
    return Keep(event, track);
  }

  // A meta event carries a type and a length, so the payload of an unknown type is skipped whole.
  std::string ReadMeta(MidiTrack& track) {
    const std::optional<std::uint8_t> type = data_.Byte();
    if (!type) return Cut();
    const std::optional<std::uint32_t> length = data_.VariableLength();
    if (!length) return Cut();
    const std::optional<std::span<const std::uint8_t>> payload =
        data_.Take(*length);
    if (!payload) return Cut();
    MidiEvent event;
    event.tick = tick_;
    switch (*type) {
      case 0x03:
        // Only the first name of each kind is kept; later ones are ignored.
        if (track.name.empty()) track.name = TextAsUtf8(*payload);
        return {};
      case 0x04:
        if (track.instrumentName.empty()) {
          track.instrumentName = TextAsUtf8(*payload);
        }
        return {};
      case 0x2F:
        // Read's loop stops after this event.
        ended_ = true;
        return {};
      case 0x51:
        event.kind = MidiEventKind::kTempo;
        // Three bytes, most significant first: 07 A1 20 gives 500000, which is 120 per minute. A
        // shorter payload sets nothing here.
        if (payload->size() >= 3) {
          event.microsecondsPerQuarter = std::uint32_t{(*payload)[0]} << 16 |
                                         std::uint32_t{(*payload)[1]} << 8 |
                                         (*payload)[2];
        }
        if (event.microsecondsPerQuarter == 0) {
          warnings_.push_back(where_ + ": the tempo event " + At(eventStart_) +
                              " gives no tempo and was skipped");
          return {};
        }
        return Keep(event, track);
      case 0x58:
        // Needs the numerator and the denominator power; the clocks and 32nds bytes that follow
        // are not kept.
        if (payload->size() < 2) return {};
        event.kind = MidiEventKind::kTimeSignature;
        event.numerator = (*payload)[0];
        event.denominatorPower = (*payload)[1];
        return Keep(event, track);
      default:
        return {};
    }
  }

  // Reads one data byte into lastData_; a status byte in its place is
  // damage.
  void DataByte() {
    // Peeks first, so a misplaced status byte is not consumed.
    const std::optional<std::uint8_t> byte = data_.Peek();
    if (!byte) {
      Cut();
    } else if (*byte >= 0x80) {
      Damaged("the status byte " + Hex(*byte) + " " + At(data_.Offset()) +
              " stands where a data byte belongs");
    } else {
      data_.Byte();
      lastData_ = *byte;
    }
  }

  // The budget spans the whole file, so running out refuses the file instead of ending the track.
  std::string Keep(const MidiEvent& event, MidiTrack& track) {
    if (eventsLeft_ == 0) {
      return "the file holds more than " + std::to_string(kMaxMidiEvents) +
             " notes and other events, more than any melody needs";
    }
    --eventsLeft_;
    track.events.push_back(event);
    return {};
  }

  // Damage: the track ends here with a warning. Returns no error, for
  // the callers that return at once.
  std::string Cut() {
    // eventStart_ is the offset of the delta time that began the current event.
    return Damaged("it ends inside the event that starts " + At(eventStart_));
  }
  std::string Damaged(const std::string& what) {
    damaged_ = true;
    warnings_.push_back(where_ + ": " + what +
                        "; the rest of the track could not be read");
    return {};
  }

  ByteReader data_;
  std::string where_;
  std::size_t& eventsLeft_;
  std::vector<std::string>& warnings_;
  std::uint64_t tick_ = 0;
  std::size_t eventStart_ = 0;
  // 0 means no channel status yet, and a bare data byte is then damage.
  std::uint8_t runningStatus_ = 0;
  std::uint8_t lastData_ = 0;
  // ended_ is set by end-of-track and damaged_ by Damaged; either one ends Read's loop.
  bool ended_ = false;
  bool damaged_ = false;
  bool liveMessageSeen_ = false;
};

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view tag,
                std::size_t at = 0) {
  if (bytes.size() < at + tag.size()) return false;
  // Each character is compared as an unsigned byte, so tags with high bytes would match correctly
  // as well.
  return std::equal(
      tag.begin(), tag.end(), bytes.begin() + at,
      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// A chunk type is four printable ASCII characters. Anything else means the chunk walk has lost its
// place.
bool IsChunkType(std::span<const std::uint8_t> type) {
  return std::all_of(type.begin(), type.end(),
                     [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
}

std::string ChunkTypeText(std::span<const std::uint8_t> type) {
  return std::string(type.begin(), type.end());
}

MidiFileRead Refused(std::string reason) {
  MidiFileRead read;
  read.error = std::move(reason);
  return read;
}

std::string Beginning(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) {
    text += (i ? " " : "") + Hex(bytes[i]);
  }
  return text;
}

// The Standard MIDI File inside an RMID file, with its offset; an error
// text when there is none.
std::string UnwrapRmid(std::span<const std::uint8_t>& bytes, std::size_t& base,
                       std::vector<std::string>& warnings) {
  // A RIFF RMID file holds "RIFF", a four-byte size and "RMID" in its first 12 bytes, and its
  // chunks start at offset 12.
  if (!StartsWith(bytes, "RMID", 8)) {
    return "not a MIDI file: a RIFF file of another kind (not RMID)";
  }
  std::size_t pos = 12;
  // Each RIFF chunk has a four-byte type and a little-endian four-byte length; 10 00 00 00 is 16.
  while (bytes.size() - pos >= 8) {
    const std::span<const std::uint8_t> type = bytes.subspan(pos, 4);
    const std::uint32_t length = std::uint32_t{bytes[pos + 4]} |
                                 std::uint32_t{bytes[pos + 5]} << 8 |
                                 std::uint32_t{bytes[pos + 6]} << 16 |
                                 std::uint32_t{bytes[pos + 7]} << 24;
    const std::size_t available = bytes.size() - pos - 8;
    if (StartsWith(type, "data")) {
      if (length > available) {
        warnings.push_back("the RMID data chunk " + At(pos) + " claims " +
                           std::to_string(length) + " bytes but only " +
                           std::to_string(available) + " follow");
      }
      // The data's offset inside the RIFF file becomes the base for every later message.
      base = pos + 8;
      // A data chunk that claims more than the file has is read only as far as the file goes.
      bytes = bytes.subspan(base, std::min<std::size_t>(length, available));
      return {};
    }
    if (length > available) break;
    pos += 8 + length + (length & 1);  // RIFF chunks are padded to even
    // Ends the walk when the padding byte of an odd-length last chunk would lie past the end.
    if (pos > bytes.size()) break;
  }
  return "not a MIDI file: the RMID file holds no MIDI data chunk";
}

}  // namespace

MidiFileRead ReadMidiFile(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return Refused("the file is empty");
  if (bytes.size() > kMaxMidiFileBytes) {
    return Refused("the file is " + std::to_string(bytes.size()) +
                   " bytes long; a MIDI file of more than 16 MiB holds no "
                   "melody for a phone");
  }
  MidiFileRead read;
  std::size_t base = 0;
  // After unwrapping, bytes holds only the embedded MIDI file, and base holds its offset.
  if (StartsWith(bytes, "RIFF")) {
    if (std::string error = UnwrapRmid(bytes, base, read.warnings);
        !error.empty()) {
      return Refused(std::move(error));
    }
  }
  if (!StartsWith(bytes, "MThd")) {
    return Refused("not a MIDI file: it begins with the bytes " +
                   Beginning(bytes) + " " + At(base) +
                   " instead of the MThd header");
  }
  ByteReader reader(bytes, base);
  reader.Take(4);
  const std::optional<std::uint32_t> headerLength = reader.BigEndian(4);
  // The format, track count and division need 6 bytes, so a length below 6 cannot hold them.
  if (!headerLength || *headerLength < 6 || reader.Remaining() < 6) {
    return Refused("the MIDI header " + At(base) +
                   " is cut off: it needs 6 bytes after its length");
  }
  const std::size_t formatOffset = reader.Offset();
  // These three reads cannot fail, since Remaining was checked above.
  const std::uint32_t format = *reader.BigEndian(2);
  const std::uint32_t announcedTracks = *reader.BigEndian(2);
  const std::uint32_t division = *reader.BigEndian(2);
  if (format > 2) {
    return Refused("the MIDI format " + std::to_string(format) + " " +
                   At(formatOffset) + " is none of the formats 0, 1 and 2");
  }
  MidiFile& file = read.file;
  file.format = static_cast<std::int32_t>(format);
  // With the top bit set, the timing is SMPTE: the negated frame rate is in the high byte and
  // ticks per frame are in the low byte. E7 28 gives 25 frames of 40 ticks.
  if (division & 0x8000) {
    const std::int32_t frames = -static_cast<std::int8_t>(division >> 8);
    // 29 stands for 29.97 drop-frame time code.
    if (frames != 24 && frames != 25 && frames != 29 && frames != 30) {
      return Refused("the MIDI header's division " + At(formatOffset + 4) +
                     " gives " + std::to_string(frames) +
                     " SMPTE frames per second, none of 24, 25, 29 and 30");
    }
    // A ticksPerQuarter of 0 tells WriteMidiFile to write SMPTE timing.
    file.ticksPerQuarter = 0;
    file.framesPerSecond = frames;
    file.ticksPerFrame = static_cast<std::int32_t>(division & 0xFF);
    if (file.ticksPerFrame == 0) {
      return Refused("the MIDI header's division " + At(formatOffset + 4) +
                     " gives 0 ticks per SMPTE frame");
    }
  } else {
    file.ticksPerQuarter = static_cast<std::int32_t>(division);
    if (division == 0) {
      return Refused("the MIDI header's division " + At(formatOffset + 4) +
                     " gives 0 ticks per quarter note");
    }
  }
  // A longer header may carry more fields in a later version of the format.
  if (!reader.Take(*headerLength - 6)) {
    return Refused("the MIDI header " + At(base) + " claims " +
                   std::to_string(*headerLength) +
                   " bytes, more than the file holds");
  }

  // One budget serves all tracks, and each kept event uses one unit of it.
  std::size_t eventsLeft = kMaxMidiEvents;
  while (!reader.AtEnd()) {
    const std::size_t chunkOffset = reader.Offset();
    // A chunk header needs 8 bytes: the type and the length.
    if (reader.Remaining() < 8) {
      read.warnings.push_back(
          std::to_string(reader.Remaining()) +
          (reader.Remaining() == 1 ? " stray byte" : " stray bytes") +
          " at the end of the file, " + At(chunkOffset) + ", ignored");
      break;
    }
    // Neither read can fail after the 8-byte check above.
    const std::span<const std::uint8_t> type = *reader.Take(4);
    const std::uint32_t length = *reader.BigEndian(4);
    if (!IsChunkType(type)) {
      read.warnings.push_back("the bytes " + At(chunkOffset) +
                              " are no chunk of a MIDI file; the rest of the "
                              "file was ignored");
      break;
    }
    const bool isTrack = StartsWith(type, "MTrk");
    const std::string what =
        isTrack ? "track " + std::to_string(file.tracks.size() + 1)
                : "the chunk '" + ChunkTypeText(type) + "'";
    const std::size_t available =
        std::min<std::size_t>(length, reader.Remaining());
    if (available < length) {
      read.warnings.push_back(what + " " + At(chunkOffset) + " claims " +
                              std::to_string(length) + " bytes but only " +
                              std::to_string(available) +
                              " follow; it was read up to the end of the file");
    }
    const std::size_t dataOffset = reader.Offset();
    const std::span<const std::uint8_t> data = *reader.Take(available);
    if (!isTrack) {
      read.warnings.push_back(what + " " + At(chunkOffset) +
                              " is not MIDI and was skipped");
      // The reader has already moved past the skipped chunk's bytes.
      continue;
    }
    // Checked before adding, so a file may hold exactly kMaxMidiTracks tracks.
    if (file.tracks.size() == kMaxMidiTracks) {
      return Refused("the file holds more than " +
                     std::to_string(kMaxMidiTracks) +
                     " tracks, more than any melody needs");
    }
    MidiTrack& track = file.tracks.emplace_back();
    // Track numbers count from 1 and match the emplaced track's position.
    TrackReader trackReader(ByteReader(data, dataOffset), file.tracks.size(),
                            eventsLeft, read.warnings);
    if (std::string error = trackReader.Read(track); !error.empty()) {
      return Refused(std::move(error));
    }
  }
  if (file.tracks.empty()) {
    return Refused("the MIDI file holds no track (its header " + At(base) +
                   " announces " + std::to_string(announcedTracks) + ")");
  }
  // A count that differs from the header is only a warning; the tracks found are kept.
  if (file.tracks.size() != announcedTracks) {
    read.warnings.push_back("the header " + At(formatOffset + 2) +
                            " announces " + std::to_string(announcedTracks) +
                            " tracks, the file holds " +
                            std::to_string(file.tracks.size()));
  }
  return read;
}

namespace {

// Writes the low `bytes` bytes, most significant first, so 480 in two bytes gives 01 E0.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value,
                  int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// A number below 2^28 in the variable-length form.
void PutVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Starts at the highest 7-bit group of a 28-bit number and skips leading empty groups. 200 stops
  // at shift 7 and gives 81 48; 0 gives the single byte 00.
  int shift = 21;
  while (shift > 0 && (value >> shift) == 0) shift -= 7;
  for (; shift > 0; shift -= 7) {
    out.push_back(static_cast<std::uint8_t>(0x80 | ((value >> shift) & 0x7F)));
  }
  out.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

void PutMeta(std::vector<std::uint8_t>& out, std::uint8_t type,
             std::span<const std::uint8_t> payload) {
  out.push_back(0xFF);
  out.push_back(type);
  PutVariableLength(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

// The delta time before the next event. A delta longer than the form holds
// is bridged by empty text events.
void PutDelta(std::vector<std::uint8_t>& out, std::uint64_t delta) {
  // A delta of kMaxVariableLength + 5 is written as the largest delta followed by an empty text
  // event (FF 01 00), then as 5.
  for (; delta > kMaxVariableLength; delta -= kMaxVariableLength) {
    PutVariableLength(out, kMaxVariableLength);
    PutMeta(out, 0x01, {});
  }
  PutVariableLength(out, static_cast<std::uint32_t>(delta));
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<std::uint8_t> TrackBytes(const MidiTrack& track) {
  std::vector<std::uint8_t> out;
  if (!track.name.empty()) {
    // Names go first, each at delta 0.
    out.push_back(0);
    PutMeta(out, 0x03, Bytes(track.name));
  }
  if (!track.instrumentName.empty()) {
    out.push_back(0);
    PutMeta(out, 0x04, Bytes(track.instrumentName));
  }
  std::uint64_t tick = 0;
  for (const MidiEvent& event : track.events) {
    // tick holds the latest tick written. An event earlier than that is written with delta 0, at
    // the later tick.
    PutDelta(out, event.tick - std::min(event.tick, tick));
    tick = std::max(tick, event.tick);
    const std::uint8_t channel = event.channel & 0x0F;
    switch (event.kind) {
      case MidiEventKind::kNoteOn:
        out.insert(out.end(),
                   {static_cast<std::uint8_t>(0x90 | channel),
                    static_cast<std::uint8_t>(event.key & 0x7F),
                    static_cast<std::uint8_t>(event.velocity & 0x7F)});
        break;
      case MidiEventKind::kNoteOff:
        // A note-off is written with release velocity 64, the usual default.
        out.insert(out.end(),
                   {static_cast<std::uint8_t>(0x80 | channel),
                    static_cast<std::uint8_t>(event.key & 0x7F), 64});
        break;
      case MidiEventKind::kProgramChange:
        out.insert(out.end(),
                   {static_cast<std::uint8_t>(0xC0 | channel),
                    static_cast<std::uint8_t>(event.program & 0x7F)});
        break;
      case MidiEventKind::kAllNotesOff:
        // Controller 123 is all notes off.
        out.insert(out.end(),
                   {static_cast<std::uint8_t>(0xB0 | channel), 123, 0});
        break;
      case MidiEventKind::kTempo: {
        const std::uint32_t tempo = event.microsecondsPerQuarter;
        const std::uint8_t payload[3] = {static_cast<std::uint8_t>(tempo >> 16),
                                         static_cast<std::uint8_t>(tempo >> 8),
                                         static_cast<std::uint8_t>(tempo)};
        PutMeta(out, 0x51, payload);
        break;
      }
      case MidiEventKind::kTimeSignature: {
        // 24 MIDI clocks a metronome click, 8 32nds a quarter note.
        const std::uint8_t payload[4] = {event.numerator,
                                         event.denominatorPower, 24, 8};
        PutMeta(out, 0x58, payload);
        break;
      }
    }
  }
  // The track ends at endTick, or right after the last event when endTick is earlier.
  PutDelta(out, track.endTick - std::min(track.endTick, tick));
  PutMeta(out, 0x2F, {});
  return out;
}

}  // namespace

std::vector<std::uint8_t> WriteMidiFile(const MidiFile& file) {
  // The header length is always 6: format, track count and division.
  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
  PutBigEndian(out, 6, 4);
  PutBigEndian(out, static_cast<std::uint32_t>(file.format), 2);
  PutBigEndian(out, static_cast<std::uint32_t>(file.tracks.size()), 2);
  // A positive ticksPerQuarter writes musical timing. Otherwise the frame rate is written negated,
  // so 25 becomes E7 and sets the division's top bit.
  if (file.ticksPerQuarter > 0) {
    PutBigEndian(out, static_cast<std::uint32_t>(file.ticksPerQuarter), 2);
  } else {
    out.push_back(static_cast<std::uint8_t>(-file.framesPerSecond));
    out.push_back(static_cast<std::uint8_t>(file.ticksPerFrame));
  }
  for (const MidiTrack& track : file.tracks) {
    // Each track is built in full first, because its length must be written before its bytes.
    const std::vector<std::uint8_t> data = TrackBytes(track);
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

}  // namespace quillora
