// Writes one exported melody to the file named on the command line, for
// check_midi_export.py to read with a MIDI library of its own.
#include <cstdio>
#include <fstream>

#include "formats/midi_export.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_midi_sample FILE.mid\n");
    return 2;
  }
  const quillora::MidiExport exported =
      quillora::ExportMidi("Sample tune", "8c2 8e2 4g2 4- 8a#1 2c3 16d#3", 140);
  if (!exported.ok()) {
    std::fprintf(stderr, "%s\n", exported.error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(exported.bytes.data()),
            static_cast<std::streamsize>(exported.bytes.size()));
  return out ? 0 : 1;
}
