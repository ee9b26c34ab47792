// A tiny Standard MIDI File writer for the tests, independent of the one
// under test: tracks of raw events at absolute ticks, sorted (stably) and
// given their delta times when the bytes are made. Plain bytes, no running
// status.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quillora::testing_midi {

class MidiBuilder {
 public:
  // `division`: ticks per quarter note, or the raw SMPTE word (0xE728 is 25
  // frames of 40 ticks).
  explicit MidiBuilder(std::uint16_t division = 480, std::uint16_t format = 1)
      : division_(division), format_(format) {}

  // Starts the next track; the events below go into it.
  MidiBuilder& Track(const std::string& name = "") {
    tracks_.emplace_back();
    if (!name.empty()) Meta(0, 0x03, name);
    return *this;
  }

  MidiBuilder& On(std::uint32_t tick, int key, int channel = 0,
                  int velocity = 100) {
    return Raw(tick, {Status(0x90, channel), Byte(key), Byte(velocity)});
  }
  MidiBuilder& Off(std::uint32_t tick, int key, int channel = 0) {
    return Raw(tick, {Status(0x80, channel), Byte(key), 64});
  }
  // A note-on and its note-off.
  MidiBuilder& Note(std::uint32_t tick, std::uint32_t length, int key,
                    int channel = 0) {
    return On(tick, key, channel).Off(tick + length, key, channel);
  }
  // Notes one after the other from `tick`, each `length` long.
  MidiBuilder& Run(std::uint32_t tick, std::uint32_t length,
                   const std::vector<int>& keys, int channel = 0) {
    for (const int key : keys) {
      Note(tick, length, key, channel);
      tick += length;
    }
    return *this;
  }
  MidiBuilder& Program(std::uint32_t tick, int program, int channel = 0) {
    return Raw(tick, {Status(0xC0, channel), Byte(program)});
  }
  MidiBuilder& Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter) {
    return Meta(tick, 0x51,
                std::string{static_cast<char>(microsecondsPerQuarter >> 16),
                            static_cast<char>(microsecondsPerQuarter >> 8),
                            static_cast<char>(microsecondsPerQuarter)});
  }
  MidiBuilder& Meta(std::uint32_t tick, std::uint8_t type,
                    const std::string& data) {
    std::vector<std::uint8_t> bytes = {0xFF, type};
    AppendLength(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return Raw(tick, bytes);
  }
  // The end-of-track event, at `tick`; without it the track ends at its
  // last event.
  MidiBuilder& End(std::uint32_t tick) {
    tracks_.back().end = tick;
    return *this;
  }
  MidiBuilder& Raw(std::uint32_t tick, std::vector<std::uint8_t> bytes) {
    tracks_.back().events.push_back({tick, std::move(bytes)});
    return *this;
  }

  std::vector<std::uint8_t> Bytes() const {
    const std::uint16_t header[] = {
        format_, static_cast<std::uint16_t>(tracks_.size()), division_};
    std::vector<std::uint8_t> out;
    out.reserve(64);
    out.insert(out.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6});
    for (const std::uint16_t word : header) {
      out.push_back(Byte(word >> 8));
      out.push_back(Byte(word));
    }
    for (TrackData track : tracks_) {
      std::stable_sort(
          track.events.begin(), track.events.end(),
          [](const Event& a, const Event& b) { return a.tick < b.tick; });
      std::vector<std::uint8_t> data;
      std::uint32_t tick = 0;
      for (const Event& event : track.events) {
        AppendLength(data, event.tick - tick);
        tick = event.tick;
        data.insert(data.end(), event.bytes.begin(), event.bytes.end());
      }
      AppendLength(data, std::max(track.end, tick) - tick);
      data.insert(data.end(), {0xFF, 0x2F, 0x00});
      out.insert(out.end(), {'M', 'T', 'r', 'k'});
      const auto size = static_cast<std::uint32_t>(data.size());
      out.insert(out.end(), {Byte(size >> 24), Byte(size >> 16),
                             Byte(size >> 8), Byte(size)});
      out.insert(out.end(), data.begin(), data.end());
    }
    return out;
  }

  static void AppendLength(std::vector<std::uint8_t>& out,
                           std::uint32_t value) {
    std::vector<std::uint8_t> groups = {Byte(value & 0x7F)};
    for (value >>= 7; value > 0; value >>= 7) {
      groups.push_back(Byte(0x80 | (value & 0x7F)));
    }
    out.insert(out.end(), groups.rbegin(), groups.rend());
  }

 private:
  struct Event {
    std::uint32_t tick;
    std::vector<std::uint8_t> bytes;
  };
  struct TrackData {
    std::vector<Event> events;
    std::uint32_t end = 0;
  };

  static std::uint8_t Byte(std::uint32_t value) {
    return static_cast<std::uint8_t>(value);
  }
  static std::uint8_t Status(int type, int channel) {
    return Byte(static_cast<std::uint32_t>(type | (channel & 0x0F)));
  }

  std::uint16_t division_;
  std::uint16_t format_;
  std::vector<TrackData> tracks_;
};

}  // namespace quillora::testing_midi
