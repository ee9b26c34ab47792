// The companion's command lines: one reader for every command, driven by a
// table of the command's options, and one layout for every command's help.
//
// Data flow: RunCli finds the command by its name; the command hands its
// arguments and its CommandSyntax to ReadCommandLine, which gives back the
// options in the order given and the operands (file names), or one line
// saying what is wrong. The command applies the options itself; what it
// cannot use it reports through UsageError. Help texts come from the same
// table through CommandHelp, so a command's options and its help never
// disagree.
//
// Accepted forms: "--name VALUE", "--name=VALUE", "-x VALUE", "-xVALUE",
// "-h" and "--help" anywhere (help wins over everything else), "--" ends
// the options, and "-" alone is an operand (standard input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the work failed, or found faults
inline constexpr int kExitUsage = 2;    // the command line or input unusable

struct OptionSyntax {
  std::string_view longName;   // without the leading "--"
  char shortName = '\0';       // '\0' for none
  std::string_view valueName;  // "N", "FILE"...; empty for a flag
  // What the option does; more lines are separated by '\n'.
  std::string_view help;
  // When not empty, a heading printed above this option in the help.
  std::string_view heading = {};
};

struct CommandSyntax {
  std::string_view name;
  std::string_view operands;        // as the usage line shows them: "[FILE]"
  std::string_view summary;         // one line, for the list of commands
  std::string_view description;     // paragraphs, already wrapped
  std::string_view inputHelp = {};  // how it reads its input, if it has one
  std::span<const OptionSyntax> options = {};
  std::size_t maxOperands = 0;
  std::string_view notes = {};    // printed after the options
  std::string_view example = {};  // one or more command lines
};

struct GivenOption {
  const OptionSyntax* option = nullptr;
  std::string value;  // empty for a flag
};

struct CommandLine {
  bool help = false;                 // -h or --help was given
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> operands;
  std::string error;  // empty when the arguments are usable

  bool ok() const { return error.empty(); }
  // The value of the last `longName` given, if any.
  std::optional<std::string> Value(std::string_view longName) const;
  bool Has(std::string_view longName) const;
};

// Reads `args` (the command's name excluded) against `command`'s options.
CommandLine ReadCommandLine(const CommandSyntax& command,
                            const std::vector<std::string>& args);

// The help of one command: usage line, description, options (with -h,
// --help added), notes, example and exit statuses.
std::string CommandHelp(const CommandSyntax& command);

// Writes "quillora-cli: COMMAND: MESSAGE" and where to find the help, and
// returns kExitUsage.
int UsageError(const CommandSyntax& command, std::string_view message,
               std::ostream& err);

// The value of --tempo: a whole number (the player then plays a tempo
// outside 4..899 at 120). Returns an error line for anything else.
std::optional<std::int32_t> TempoOption(const CommandLine& line,
                                        std::string& error);

// The exit statuses, as every help text ends.
inline constexpr std::string_view kExitStatusHelp =
    "Exit status: 0 done; 1 the work failed or found faults; 2 the command\n"
    "line or the input could not be used.\n";

}  // namespace quillora
