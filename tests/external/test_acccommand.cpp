/*
 * Checks how a program definition and the user's choices become a command. buildCommandLine yields
 * a list of separate words to run, a one-line text of the same arguments, and the files for
 * redirected input and output. A table of cases compares these four results and the check file
 * text made from them. Further tests cover the default choices, the splitting of option text into
 * words, and the shell script that records the run.
 */
#include "external/acccommand.h"

#include <gtest/gtest.h>

#include <functional>

using namespace external;

namespace {

using Words = std::vector<std::string>;

// One row of the table. set adjusts a default definition and default choices, and a null set
// leaves them alone. The redirection files default to empty, so rows without redirection can omit
// them.
struct Case {
  const char* what;
  std::function<void(AccDefinition&, AccChoices&)> set;
  std::string in, out;
  Words args;
  std::string text;  // the arguments as ~check.txt holds them after the program
  std::string stdinFile = "", stdoutFile = "";
};

const std::string kIn = "/run/in.fas", kOut = "/run/out.txt";

// The two boxes are opposites: Verbose adds "-v" when checked and nothing otherwise, Quiet adds
// "-q" when unchecked. Width has a prefix without a blank, so its value is glued on; Seed ends its
// prefix with a blank and has a box of its own.
AccDefinition withOptions() {
  AccDefinition d;
  d.checks = {{"Verbose", "-v", "", false}, {"Quiet", "", "-q", false}};
  d.inputs = {{"Width", "-w=", "", false, "", false}, {"Seed", "-s ", "", true, "Use seed", false}};
  return d;
}

TEST(AccCommand, ArgumentsInThePartsOrder) {
  // Holds blanks, quotes, a line break and shell syntax. It must arrive as one element of args,
  // unchanged.
  const std::string hostile = "/run/a b;$(touch x)`id`'q\"\nz.fas";
  const Case cases[] = {
      {"defaults: each file after two blanks", nullptr, kIn, kOut, {kIn, kOut}, " " + kIn + "  " + kOut},
      {"prefix without its blank is glued, output left off",
       [](AccDefinition& d, AccChoices& c) {
         d = withOptions();
         d.inputPrefixRequired = true;
         d.inputPrefix = "-i";
         d.spaceAfterInputPrefix = false;
         d.addOutput = false;
         // With both boxes checked just "-v" is expected, as Quiet has no text for the checked
         // state.
         c.checks = {true, true};
       },
       kIn, kOut, {"-i" + kIn, "-v"}, "-i" + kIn + " -v"},
      {"prefix with its own blank stays a word",
       [](AccDefinition& d, AccChoices&) {
         d.outputPrefixRequired = true;
         d.outputPrefix = "-o ";
         d.spaceAfterOutputPrefix = false;
         d.addInput = false;
       },
       kIn, kOut, {"-o", kOut}, "-o " + kOut},
      {"stdin and stdout", [](AccDefinition& d, AccChoices&) { d.stdinRedirect = d.stdoutRedirect = true; }, kIn, kOut,
       {}, "<" + kIn + " >" + kOut, kIn, kOut},
      {"YES and NO texts",
       [](AccDefinition& d, AccChoices& c) {
         d = withOptions();
         d.addInput = d.addOutput = false;
         c.checks = {false, false};
       },
       kIn, kOut, {"-q"}, "-q"},
      {"inputs: one more blank before them, value glued to the prefix",
       [](AccDefinition& d, AccChoices& c) {
         d = withOptions();
         d.addInput = d.addOutput = false;
         c.checks = {false, true};  // neither box adds a text
         c.inputTexts = {"5", "42"};
         // Seed has the value "42", but its box is unchecked, so neither prefix nor value appears.
         c.inputChecks = {false, false};
       },
       kIn, kOut, {"-w=5"}, " -w=5"},
      {"an input whose own box is checked, with a blank in its value",
       [](AccDefinition& d, AccChoices& c) {
         d = withOptions();
         d.addInput = d.addOutput = false;
         // The empty Width is dropped with its prefix. The blank in "4 2" doesn't split the word
         // in args, though argsText shows it without quotes. The check boxes are not set here and
         // count as unchecked, which brings in "-q".
         c.inputTexts = {"", "4 2"};
         c.inputChecks = {false, true};
       },
       kIn, kOut, {"-q", "-s", "4 2"}, "-q  -s 4 2"},
      {"files at the end, after the default command line",
       [](AccDefinition& d, AccChoices& c) {
         d = withOptions();
         d.inputAtBeginning = d.outputAtBeginning = false;
         // The double quotes group "a b" into one word and vanish from args, but argsText keeps
         // them.
         d.defaultCommandLine = "-t \"a b\" c";
         c.checks = {true, false};
       },
       kIn, kOut, {"-v", "-q", "-t", "a b", "c", kIn, kOut}, "-v -q -t \"a b\" c  " + kIn + "  " + kOut},
      {"a missing input leaves its prefix alone", nullptr, "", kOut, {kOut}, "  " + kOut},
      {"general redirection and additional options",
       [](AccDefinition& d, AccChoices& c) {
         d.addInput = d.addOutput = false;
         d.generalStdin = d.generalStdout = true;
         d.stdinFile = "/p/in.txt";
         d.stdoutFile = "/p/log.txt";
         // Single quotes don't group, so they stay part of the word.
         c.additionalOptions = "-x 'y'";
       },
       kIn, kOut, {"-x", "'y'"}, "</p/in.txt >/p/log.txt -x 'y'", "/p/in.txt", "/p/log.txt"},
      {"a hostile file name is one word", nullptr, hostile, kOut, {hostile, kOut}, " " + hostile + "  " + kOut},
  };
  for (const Case& c : cases) {
    AccDefinition d;
    AccChoices ch;
    // Calling an empty std::function throws, so rows with a null set have to be skipped here.
    if (c.set) c.set(d, ch);
    AccCommand cmd = buildCommandLine(d, ch, c.in, c.out);
    EXPECT_EQ(cmd.args, c.args) << c.what;
    EXPECT_EQ(cmd.argsText, c.text) << c.what;
    EXPECT_EQ(cmd.stdinFile, c.stdinFile) << c.what;
    EXPECT_EQ(cmd.stdoutFile, c.stdoutFile) << c.what;
    // The check file puts its own blank after the program, so the default row, whose text starts
    // with a blank, shows two before the input file.
    EXPECT_EQ(checkFileText("/apps/prog", cmd), "/apps/prog " + c.text + "\n") << c.what;
  }
}

TEST(AccCommand, DefaultChoicesAreTheDefinitionsDefaults) {
  AccDefinition d = withOptions();
  d.checks[0].def = true;
  d.inputs[0].def = "60";
  // An input's box and its text have separate defaults: Seed comes out checked with an empty text.
  d.inputs[1].checkBoxDefault = true;
  AccChoices c = defaultChoices(d);
  EXPECT_EQ(c.checks, (std::vector<bool>{true, false}));
  EXPECT_EQ(c.inputTexts, (Words{"60", ""}));
  EXPECT_EQ(c.inputChecks, (std::vector<bool>{false, true}));
}

TEST(AccCommand, OptionTextSplitting) {
  // Quotes may open inside a word, so d"e f"g gives "de fg", and a bare pair of quotes gives an
  // empty word instead of nothing.
  EXPECT_EQ(splitOptionText("  -a  \"b c\" d\"e f\"g \"\" "), (Words{"-a", "b c", "de fg", ""}));
  EXPECT_EQ(splitOptionText(""), Words{});
}

TEST(AccCommand, BatchRecordQuotesEveryWord) {
  AccCommand cmd;
  cmd.args = {"a b", "it's"};
  cmd.stdinFile = "/r/in put";
  const std::string bat = batchFileText("/r", "/apps/prog", cmd);
  EXPECT_EQ(bat.substr(0, 10), "#!/bin/sh\n");
  EXPECT_NE(bat.find("echo 'Your application is being executed.'\n"), std::string::npos);
  EXPECT_NE(bat.find("echo '(/r)'\n"), std::string::npos);
  EXPECT_NE(bat.find("echo '.'\n"), std::string::npos);
  // Inside single quotes the shell can't escape a quote, so "it's" closes the quoting, adds \' and
  // opens it again. No output redirection follows because stdoutFile is empty.
  const std::string last = "'/apps/prog' 'a b' 'it'\\''s' < '/r/in put'\n";
  // Comparing the tail makes sure the command is the script's last line.
  EXPECT_EQ(bat.substr(bat.size() - last.size()), last);
}

}  // namespace
