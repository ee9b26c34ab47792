/*
 * Parses each command's arguments against its table of OptionSyntax entries and lays out its help
 * from the same table. ReadCommandLine walks the arguments once, sorting them into operands and
 * GivenOption records that point back into the table. It keeps only the first fault it meets but
 * goes on scanning, so a later -h still sets help. The help option is in no command's table:
 * FindLong and FindShort fall back to it after the command's own options, and CommandHelp appends
 * it after them.
 */
#include "cli/command_line.h"

#include <ostream>

#include "base/text_ops.h"

namespace quillora {
namespace {

// Shared by every command; ReadCommandLine recognises it by address, so it never reaches
// CommandLine::options.
constexpr OptionSyntax kHelpOption{"help", 'h', "", "show this help and exit"};

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

const OptionSyntax* FindLong(const CommandSyntax& command,
                             std::string_view name) {
  for (const OptionSyntax& option : command.options) {
    if (option.longName == name) return &option;
  }
  // Checked after the command's options, so a command option named help would take its place.
  return name == kHelpOption.longName ? &kHelpOption : nullptr;
}

const OptionSyntax* FindShort(const CommandSyntax& command, char name) {
  for (const OptionSyntax& option : command.options) {
    if (option.shortName != '\0' && option.shortName == name) return &option;
  }
  return name == kHelpOption.shortName ? &kHelpOption : nullptr;
}

// "  -o, --output FILE" as the help's left column shows an option.
std::string OptionLabel(const OptionSyntax& option) {
  std::string label = "  ";
  label += option.shortName != '\0' ? std::string("-") + option.shortName + ", "
                                    : std::string("    ");
  label += "--" + std::string(option.longName);
  if (!option.valueName.empty()) label += " " + std::string(option.valueName);
  return label;
}

void AppendOption(std::string& help, const OptionSyntax& option) {
  constexpr std::size_t kColumn = 26;
  if (!option.heading.empty()) {
    help += "\n" + std::string(option.heading) + "\n";
  }
  std::string label = OptionLabel(option);
  // A label that leaves no space before column 26 goes on its own line, and the help text then
  // starts on the next line at the column.
  if (label.size() + 1 > kColumn) {
    help += label + "\n";
    label.clear();
  }
  std::string_view text = option.help;
  bool first = true;
  // Runs at least once, so an option with empty help still prints its label; each '\n'-separated
  // line of help is indented to the column, and a trailing '\n' adds no blank line.
  while (first || !text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    std::string left = first ? label : std::string();
    left.resize(kColumn, ' ');
    help += left + std::string(line) + "\n";
    text = end == std::string_view::npos ? std::string_view()
                                         : text.substr(end + 1);
    first = false;
  }
}

}  // namespace

std::optional<std::string> CommandLine::Value(std::string_view longName) const {
  std::optional<std::string> value;
  for (const GivenOption& given : options) {
    // No early return: the last occurrence wins, so '--tempo 90 --tempo 140' gives "140".
    if (given.option->longName == longName) value = given.value;
  }
  return value;
}

bool CommandLine::Has(std::string_view longName) const {
  for (const GivenOption& given : options) {
    if (given.option->longName == longName) return true;
  }
  return false;
}

CommandLine ReadCommandLine(const CommandSyntax& command,
                            const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      // Extra operands are not stored; with maxOperands 0 the message says the command takes no
      // file.
      if (line.operands.size() == command.maxOperands) {
        if (line.error.empty()) {
          line.error = command.maxOperands == 0
                           ? "takes no file: " + Quoted(arg)
                           : "unexpected argument " + Quoted(arg);
        }
        continue;
      }
      line.operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSyntax* option = nullptr;
    std::optional<std::string_view> attached;  // "--name=VALUE", "-xVALUE"
    if (arg.starts_with("--")) {
      // name stops at the first '=', or runs to the end when there is none, since npos minus 2
      // still reaches past the end. For "--tempo=140": '=' is at 7, name is "tempo", 7 < 11, so
      // attached is "140".
      const std::string_view name = arg.substr(2, arg.find('=') - 2);
      if (name.size() + 2 < arg.size()) attached = arg.substr(name.size() + 3);
      option = FindLong(command, name);
      if (option == nullptr) {
        if (line.error.empty()) {
          line.error =
              "unknown option " + Quoted(arg.substr(0, name.size() + 2));
        }
        continue;
      }
      // A flag given "=..." is refused even when the value is empty, as in "--name=".
      if (option->valueName.empty() && attached) {
        if (line.error.empty()) {
          line.error = "option '--" + std::string(name) + "' takes no value";
        }
        continue;
      }
    } else {
      option = FindShort(command, arg[1]);
      // Short options are not bundled: extra characters after a flag's letter, as in "-hx", make
      // the whole argument unknown; after a value option's letter they are its value.
      if (option == nullptr || (option->valueName.empty() && arg.size() > 2)) {
        if (line.error.empty()) line.error = "unknown option " + Quoted(arg);
        continue;
      }
      if (arg.size() > 2) attached = arg.substr(2);
    }
    if (option == &kHelpOption) {
      line.help = true;
      continue;
    }
    GivenOption given{option, {}};
    if (!option->valueName.empty()) {
      if (attached) {
        given.value = std::string(*attached);
      } else if (i + 1 < args.size()) {
        // A separate value is taken from the next argument whatever it looks like, so "--output
        // -h" sets output to "-h".
        given.value = args[++i];
      } else {
        if (line.error.empty()) {
          line.error =
              "option '--" + std::string(option->longName) + "' needs a value";
        }
        continue;
      }
    }
    line.options.push_back(std::move(given));
  }
  return line;
}

std::string CommandHelp(const CommandSyntax& command) {
  std::string help = "Usage: quillora-cli " + std::string(command.name);
  if (!command.options.empty()) help += " [OPTIONS]";
  if (!command.operands.empty()) help += " " + std::string(command.operands);
  help += "\n\n" + std::string(command.description);
  if (!command.inputHelp.empty()) {
    help += "\n" + std::string(command.inputHelp);
  }
  help += "\nOptions:\n";
  for (const OptionSyntax& option : command.options) AppendOption(help, option);
  AppendOption(help, kHelpOption);
  if (!command.notes.empty()) help += "\n" + std::string(command.notes);
  if (!command.example.empty()) {
    help += "\nExample:\n" + std::string(command.example);
  }
  help += "\n" + std::string(kExitStatusHelp);
  return help;
}

int UsageError(const CommandSyntax& command, std::string_view message,
               std::ostream& err) {
  err << "quillora-cli: " << command.name << ": " << message << "\n"
      << "Try 'quillora-cli " << command.name << " --help'.\n";
  return kExitUsage;
}

std::optional<std::int32_t> TempoOption(const CommandLine& line,
                                        std::string& error) {
  const std::optional<std::string> text = line.Value("tempo");
  if (!text) return std::nullopt;
  const std::optional<std::int32_t> tempo = ToInt32(*text);
  // An absent --tempo gives nullopt with error untouched, while a bad value gives nullopt with
  // error set, so callers tell the two apart by error.
  if (!tempo) error = "--tempo takes a whole number, not " + Quoted(*text);
  return tempo;
}

}  // namespace quillora
