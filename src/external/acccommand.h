#pragma once
// The command line of one accessory run as a word list: option texts split at blanks
// (double quotes group), file paths always whole words, and the " <" and " >" pieces as the
// child's standard input and output. The same line as text for ~check.txt, and the
// accessory.bat record (a POSIX sh script with every word single-quoted).
#include "external/accdefinition.h"

#include <string>
#include <string_view>
#include <vector>

namespace external {

// What the run dialog gives back.
struct AccChoices {
  std::vector<bool> checks;             // per check option
  std::vector<std::string> inputTexts;  // per input option
  std::vector<bool> inputChecks;        // per input option (read only when it has a check box)
  std::string additionalOptions;
};

// The dialog's values before the user changes anything (also a run without interface).
AccChoices defaultChoices(const AccDefinition& def);

struct AccCommand {
  std::vector<std::string> args;  // without the program
  std::string stdinFile, stdoutFile;
  std::string argsText;  // the arguments as one line, one leading blank dropped
};

// inputPath: the input file, empty when none exists; outputPath: the output file.
AccCommand buildCommandLine(const AccDefinition& def, const AccChoices& choices, const std::string& inputPath,
                            const std::string& outputPath);

// Splits at blanks; a double-quoted stretch stays one word (its quotes removed).
std::vector<std::string> splitOptionText(std::string_view text);

// ~check.txt: the program, a blank and the arguments, one line.
std::string checkFileText(const std::string& program, const AccCommand& cmd);
// accessory.bat: the echo lines and the command, every word single-quoted.
std::string batchFileText(const std::string& runFolder, const std::string& program, const AccCommand& cmd);

}  // namespace external
