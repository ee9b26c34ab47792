// The one option reader and help layout behind every command.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "cli/cli.h"

namespace quillora {
namespace {

// Three option shapes the reader must tell apart: a valued option with a short letter, a valued
// long-only option, and a flag whose empty value name means it takes no value.
const std::array kOptions{
    OptionSyntax{"output", 'o', "FILE", "where"},
    OptionSyntax{"tempo", '\0', "N", "how fast"},
    OptionSyntax{"dry-run", '\0', "", "do nothing"},
};
// maxOperands of 1 is what makes a second operand an error in the refusal table below.
const CommandSyntax kCommand{.name = "try",
                             .operands = "[FILE]",
                             .summary = "a command for the tests",
                             .description = "Tries things.\n",
                             .options = kOptions,
                             .maxOperands = 1};

// The expected reading of one command line, with "" standing for an absent value or operand.
struct ReadCase {
  const char* name;
  std::vector<std::string> args;
  std::string output;   // the value of --output, or "" when absent
  std::string operand;  // the one operand, or "" when none
  bool dryRun;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ReadsEveryForm : public testing::TestWithParam<ReadCase> {};

// Value returns an optional, so value_or("") maps an absent --output to the row's "".
TEST_P(ReadsEveryForm, GivesTheOptionsAndOperands) {
  const CommandLine line = ReadCommandLine(kCommand, GetParam().args);
  ASSERT_TRUE(line.ok()) << line.error;
  EXPECT_EQ(line.Value("output").value_or(""), GetParam().output);
  EXPECT_EQ(line.operands.empty() ? "" : line.operands[0], GetParam().operand);
  EXPECT_EQ(line.Has("dry-run"), GetParam().dryRun);
}

// A lone "-" is an operand, not an option. "--" turns everything after it into operands. The word
// after -o is taken as its value even when it looks like an option. A repeated option keeps its
// last value.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadsEveryForm,
    testing::Values(
        ReadCase{
            "long_then_value", {"--output", "a.wav", "m"}, "a.wav", "m", false},
        ReadCase{"long_with_equals", {"--output=a.wav"}, "a.wav", "", false},
        ReadCase{"short_then_value", {"m", "-o", "a.wav"}, "a.wav", "m", false},
        ReadCase{"short_attached", {"-oa.wav", "--dry-run"}, "a.wav", "", true},
        ReadCase{"later_value_wins", {"-o", "a", "-o", "b"}, "b", "", false},
        ReadCase{"dash_is_standard_input", {"-"}, "", "-", false},
        ReadCase{"dashes_end_the_options", {"--", "-o"}, "", "-o", false},
        ReadCase{"value_that_looks_like_an_option",
                 {"-o", "--dry-run"},
                 "--dry-run",
                 "",
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  const char* error;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class RefusesWhatItCannotUse : public testing::TestWithParam<ErrorCase> {};

// The error text is compared whole. As first_fault_is_named shows, only the first fault is
// reported, and the unknown option comes before the extra operand.
TEST_P(RefusesWhatItCannotUse, WithOneLine) {
  EXPECT_EQ(ReadCommandLine(kCommand, GetParam().args).error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RefusesWhatItCannotUse,
    testing::Values(
        ErrorCase{"unknown_long", {"--loud"}, "unknown option '--loud'"},
        ErrorCase{
            "unknown_long_with_value", {"--loud=1"}, "unknown option '--loud'"},
        ErrorCase{"unknown_short", {"-x"}, "unknown option '-x'"},
        ErrorCase{"flag_with_value",
                  {"--dry-run=yes"},
                  "option '--dry-run' takes no value"},
        ErrorCase{
            "missing_value", {"--tempo"}, "option '--tempo' needs a value"},
        ErrorCase{"second_operand", {"a", "b"}, "unexpected argument 'b'"},
        ErrorCase{"first_fault_is_named",
                  {"--loud", "a", "b"},
                  "unknown option '--loud'"}),
    [](const auto& info) { return std::string(info.param.name); });

// -h still sets help when earlier arguments would otherwise have failed the read.
TEST(CommandLineTest, HelpWinsOverFaultsAnywhere) {
  const CommandLine line = ReadCommandLine(kCommand, {"--loud", "a", "-h"});
  EXPECT_TRUE(line.help);
}

// "90" gives 90 and leaves the error empty, and a missing --tempo gives nullopt. "9O", ending in a
// letter O, sets an error that quotes the text as given.
TEST(CommandLineTest, TempoTakesWholeNumbersOnly) {
  std::string error;
  EXPECT_EQ(TempoOption(ReadCommandLine(kCommand, {"--tempo", "90"}), error),
            90);
  EXPECT_EQ(error, "");
  EXPECT_EQ(TempoOption(ReadCommandLine(kCommand, {}), error), std::nullopt);
  TempoOption(ReadCommandLine(kCommand, {"--tempo", "9O"}), error);
  EXPECT_EQ(error, "--tempo takes a whole number, not '9O'");
}

// Every command of the companion, through RunCli: one help layout and one
// usage-error format.
class EveryCommand : public testing::TestWithParam<const char*> {
 protected:
  // Runs the whole CLI with "8c2" as standard input, for commands that read a melody from there,
  // and hands back both output streams and the exit status.
  static int Run(std::vector<std::string> args, std::string& out,
                 std::string& err) {
    std::istringstream in("8c2");
    std::ostringstream o, e;
    const int status = RunCli(args, in, o, e);
    out = o.str();
    err = e.str();
    return status;
  }
};

// Help goes to standard output with status kExitOk, and nothing goes to standard error. The
// closing loop measures each newline-separated line against the 80-column limit.
TEST_P(EveryCommand, AnswersHelpInTheOneLayout) {
  const std::string name = GetParam();
  std::string out, err;
  EXPECT_EQ(Run({name, "--help"}, out, err), kExitOk);
  EXPECT_TRUE(out.starts_with("Usage: quillora-cli " + name)) << out;
  EXPECT_NE(out.find("\nOptions:\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  -h, --help "), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with(kExitStatusHelp)) << out;
  EXPECT_EQ(err, "");
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\n', start);
    EXPECT_LE(end - start, 80u) << out.substr(start, end - start);
    start = end + 1;
  }
}

// A usage error writes nothing to standard output and two lines to standard error, naming the
// command and pointing to its --help.
TEST_P(EveryCommand, RefusesAnUnknownOptionInTheOneFormat) {
  const std::string name = GetParam();
  std::string out, err;
  EXPECT_EQ(Run({name, "--no-such-option"}, out, err), kExitUsage);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "quillora-cli: " + name +
                     ": unknown option '--no-such-option'\n"
                     "Try 'quillora-cli " +
                     name + " --help'.\n");
}

// The main help lists each command on a line indented by two spaces, with a space after the name.
TEST_P(EveryCommand, IsListedInTheMainHelp) {
  std::string out, err;
  EXPECT_EQ(Run({"--help"}, out, err), kExitOk);
  EXPECT_NE(out.find("\n  " + std::string(GetParam()) + " "),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryCommand,
                         testing::Values("keys", "check", "play", "render",
                                         "save", "import-rtttl", "export-rtttl",
                                         "import-midi", "export-midi",
                                         "transcribe", "tone"),
                         [](const auto& info) {
                           // gtest parameter names allow only letters, digits and underscores, so
                           // "import-rtttl" becomes "import_rtttl".
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace quillora
