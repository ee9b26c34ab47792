/*
 * Dispatches the companion's command line. A fixed table pairs each command's syntax with its run
 * function. RunCli matches the first argument against the table's names and hands the remaining
 * arguments and the streams to the match, while PrintUsage builds the general help from the same
 * table. The help words are checked before the table, and an empty or unknown first argument ends
 * with kExitUsage.
 */
#include "cli/cli.h"

#include <ostream>
#include <string_view>

#include "cli/melody_file_commands.h"
#include "cli/melody_tool_commands.h"
#include "cli/midi_commands.h"
#include "cli/play_command.h"
#include "cli/tone_command.h"
#include "cli/tone_options.h"
#include "cli/transcribe_command.h"

namespace quillora {
namespace {

using RunCommand = int (*)(const std::vector<std::string>& args,
                           std::istream& in, std::ostream& out,
                           std::ostream& err);

// One row of the dispatch table: syntax points at a command's static CommandSyntax, whose name
// RunCli compares and whose summary the usage lists.
struct Command {
  const CommandSyntax* syntax;
  RunCommand run;
};

// Adapts the tone command to the table's RunCommand signature by dropping the input stream, which
// RunToneCommand does not take.
int RunTone(const std::vector<std::string>& args, std::istream&,
            std::ostream& out, std::ostream& err) {
  return RunToneCommand(args, out, err);
}

// Every command, in the order the help lists them.
const Command kCommands[] = {
    {&kKeysCommand, RunKeys},
    {&kCheckCommand, RunCheck},
    {&kPlayCommand, RunPlay},
    {&kRenderCommand, RunRender},
    {&kSaveCommand, RunSave},
    {&kImportRtttlCommand, RunImportRtttl},
    {&kExportRtttlCommand, RunExportRtttl},
    {&kImportMidiCommand, RunImportMidi},
    {&kExportMidiCommand, RunExportMidi},
    {&kTranscribeCommand, RunTranscribe},
    {&kToneCommand, RunTone},
};

void PrintUsage(std::ostream& out) {
  out << "Usage: quillora-cli COMMAND [OPTIONS] [FILE]\n"
         "\n"
         "The command-line companion of Quillora: the key presses, faults,\n"
         "sound and files of melodies for the phone's composer.\n"
         "\n"
         "Commands:\n";
  for (const Command& command : kCommands) {
    std::string name(command.syntax->name);
    // Pads the name to a 14-character column so the summaries line up; resize would also cut a
    // longer name.
    name.resize(14, ' ');
    out << "  " << name << command.syntax->summary << "\n";
  }
  out << "  help          show this text (also --help, -h)\n"
         "\n"
         "'quillora-cli COMMAND --help' shows a command's options and an\n"
         "example. Commands that read a melody take FILE, or standard input\n"
         "when it is absent or '-', and recognise it by its content.\n"
         "\n"
         "Example:\n"
         "  printf '8c2 4#f1 16-' | quillora-cli keys\n"
         "\n"
      << kExitStatusHelp;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in,
           std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "quillora-cli: no command given\n"
        << "Try 'quillora-cli --help'.\n";
    return kExitUsage;
  }
  const std::string& name = args[0];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(out);
    // The help counts as done only if it was written: a failed output stream turns it into
    // kExitFailure.
    return out.good() ? kExitOk : kExitFailure;
  }
  for (const Command& command : kCommands) {
    if (command.syntax->name == name) {
      // The command sees its arguments without its own name, e.g. {"keys", "-"} becomes {"-"}.
      return command.run({args.begin() + 1, args.end()}, in, out, err);
    }
  }
  err << "quillora-cli: unknown command '" << name << "'\n"
      << "Try 'quillora-cli --help'.\n";
  return kExitUsage;
}

}  // namespace quillora
