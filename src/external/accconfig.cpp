/*
 * Holds the parts of the definition dialog that need no controls: the printed summary, the test
 * before storing, and the rules for the three entry lists. The functions keep no state and work on
 * the definition passed in; only removeAccEntry changes it. The list functions take an AccList
 * value to pick the vector, so the dialog's handlers can share one path for check boxes, inputs
 * and outputs. An index from findAccEntry is valid only until the list changes.
 */
#include "external/accconfig.h"

#include <utility>

namespace external {

namespace {

const char* yn(bool b) { return b ? "Yes" : "No"; }

// Either character alone counts, so a lone carriage return is caught as well as a line feed.
bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

// The code is the index into the table, so the order of the names must not change. A code outside
// 0 to 8, such as 9 from a hand-edited file, gives "not specified" instead of reading past the
// table. The returned text is static and must not be freed.
const char* autoFeedFormatName(int code) {
  static const char* const kNames[] = {"not specified", "Fasta", "GenBank", "PHYLIP 3", "PHYLIP 4",
                                       "NBRF/PIR",      "MSF",   "GCG",     "EMBL"};
  return code >= 0 && code <= 8 ? kNames[code] : kNames[0];
}

// Builds the lines in a fixed order. Most yes/no lines appear in every summary, while details
// follow only when the setting they depend on is on, so the number of lines varies with the
// definition.
std::vector<std::string> accSummaryLines(const AccDefinition& d, const AccSummaryContext& ctx) {
  std::vector<std::string> l;
  auto add = [&l](std::string s) { l.push_back(std::move(s)); };
  auto flag = [&l](const char* caption, bool v) { l.push_back(std::string(caption) + yn(v)); };
  add(ctx.versionText + " accessory application configuration");
  add(ctx.dateTime);
  add("");
  add("Accessory: " + ctx.name);
  // The program comes from the context and not from the definition, so the caller decides which
  // form of the path is shown.
  add("Program: " + ctx.programShown);
  // The definition stores these two settings as "don't", so they are negated to read as positive
  // statements.
  flag("Use Interface: ", !d.dontUseInterface);
  flag("Create Menu Item: ", !d.dontCreateMenuItem);
  flag("Auto-Feed Sequences: ", d.autoFeed);
  if (d.autoFeed) {
    add(std::string("Auto-Feed File Format: ") + autoFeedFormatName(d.autoFeedFormat));
    flag("Separate Files: ", d.separateFiles);
    flag("Degap sequences: ", d.degap);
    flag("Truncate titles to 10 characters: ", d.truncateTitles);
    flag("Change spaces in titles to '_': ", d.changeSpaces);
    flag("Remove redundancies in titles (and generate report of changes): ", d.removeRedundancies);
  }
  // This depends on its own flag and not on auto-feed, so it stands outside the block above and
  // can appear when auto-feed is off.
  if (d.autoFeedNameRequired) add("Required File Name: " + d.specificFileName);
  flag("Prompt for name of input file: ", d.promptInput);
  flag("Open output as new alignment: ", d.openAsAlignment);
  flag("Open output as text document: ", d.openAsText);
  flag("Open output with external program: ", d.openExternal);
  if (d.openExternal) add("External program name: " + d.externalProgram);
  flag("Open output with accessory application: ", d.openWithAccessory);
  if (d.openWithAccessory) add("Accessory application to use: " + d.accessory);
  flag("Prompt for name of output file: ", d.promptOutput);
  flag("Prefix required for input file: ", d.inputPrefixRequired);
  // The blank after the prefix is listed only for a required prefix, but the prefix text itself is
  // listed in either case. The output prefix below follows the same rule.
  if (d.inputPrefixRequired) flag("Space after input prefix: ", d.spaceAfterInputPrefix);
  add("Prefix for input file: " + d.inputPrefix);
  flag("Use arbitrary default input file name: ", d.inputArbitrary);
  flag("Prefix required for output file: ", d.outputPrefixRequired);
  if (d.outputPrefixRequired) flag("Space after output prefix: ", d.spaceAfterOutputPrefix);
  add("Prefix for output file: " + d.outputPrefix);
  flag("Specify input file name: ", d.specifyInputName);
  flag("Use arbitrary default output file name: ", d.outputArbitrary);
  if (d.specifyInputName) add("Input file name: " + d.inputFileName);
  flag("Specify output file name: ", d.specifyOutputName);
  if (d.specifyOutputName) add("Output file name: " + d.outputFileName);
  flag("Add input file to command line: ", d.addInput);
  // A single flag holds the position: when it is not at the beginning it is at the end, with no
  // third state. buildCommandLine reads it the same way.
  if (d.addInput)
    add(d.inputAtBeginning ? "   Add input file at beginning of command line." : "   Add input file at end of command line.");
  flag("Add output file to command line: ", d.addOutput);
  if (d.addOutput)
    add(d.outputAtBeginning ? "   Add output file at beginning of command line."
                            : "   Add output file at end of command line.");
  flag("Redirect input from stdin: ", d.stdinRedirect);
  flag("Redirect output from stdout: ", d.stdoutRedirect);
  // Numbers shown to the user start at 1 while the keys in the file start at 0, so "Additional
  // output file 1" is the entry stored under "Additional Output 0". Check boxes and inputs below
  // are shifted in the same way.
  for (size_t k = 0; k < d.outputs.size(); ++k) {
    const AccOutput& o = d.outputs[k];
    add("Additional output file " + std::to_string(k + 1) + ": ");
    add("   File Name: " + o.name);
    flag("   Open as new text document: ", o.openAsText);
    flag("   Open as new alignment document: ", o.openAsAlignment);
    flag("   Open with external program: ", o.openExternal);
    if (o.openExternal) add("   External program name: " + o.externalProgram);
    flag("   Open with accessory application: ", o.openWithAccessory);
    if (o.openWithAccessory) {
      add("   Accessory application to use: " + o.accessory);
      // Renaming is listed under the accessory setting, so a stored new file name stays out of the
      // summary while that setting is off.
      flag("   Rename output for accessory: ", o.rename);
      if (o.rename) add("   New file name: " + o.newFileName);
    }
  }
  add("Default command line: " + d.defaultCommandLine);
  flag("Redirect general stdout: ", d.generalStdout);
  if (d.generalStdout) add("Redirect general stdout to file: " + d.stdoutFile);
  flag("Redirect general stdin: ", d.generalStdin);
  if (d.generalStdin) add("Redirect general stdin from file: " + d.stdinFile);
  flag("Add option to view documentation: ", d.viewDocumentation);
  if (d.viewDocumentation) add("Documentation file: " + d.documentationFile);
  flag("Include a box for additional command-line options: ", d.includeOptionsBox);
  add("Description " + d.description);
  for (size_t k = 0; k < d.checks.size(); ++k) {
    const AccCheck& c = d.checks[k];
    add("CheckBox " + std::to_string(k + 1) + ": ");
    add("   Title: " + c.title);
    add("   Command when checked: " + c.yes);
    add("   Command when not checked: " + c.no);
    flag("   Default state: ", c.def);
  }
  for (size_t k = 0; k < d.inputs.size(); ++k) {
    const AccInput& in = d.inputs[k];
    add("Input " + std::to_string(k + 1) + ": ");
    add("   Title: " + in.title);
    add("   Command Prefix: " + in.prefix);
    add("   Default value: " + in.def);
    flag("   Include associated CheckBox: ", in.hasCheckBox);
    // The box's title and state are left out when the input has no box, even if the entry still
    // holds them.
    if (in.hasCheckBox) {
      add("        Associated CheckBox name: " + in.checkBoxTitle);
      flag("        Associated CheckBox default state: ", in.checkBoxDefault);
    }
  }
  return l;
}

// Gives the first problem found and stops there, the name being tested before the values. An empty
// result means that no problem was found; an empty name passes this test.
std::string accDefinitionProblem(const std::string& name, const AccDefinition& d) {
  // The file holds one value per line and a section name up to its ']'.
  if (name.find_first_of("]=\r\n") != std::string::npos)
    return "The accessory name \"" + name + "\" cannot be stored: it holds ']', '=' or a line break.";
  // Pairs a label for the message with a pointer to the text, so nothing is copied; the pointers
  // stay valid because the definition outlives the call. Flags and numbers are missing since they
  // are written as digits. A new text member needs a line here as well as in the key table, or a
  // line break in it would go unnoticed.
  std::vector<std::pair<const char*, const std::string*>> values = {
      {"Program", &d.program},
      {"Specific File Name", &d.specificFileName},
      {"External Program Name", &d.externalProgram},
      {"Accessory Application to open with", &d.accessory},
      {"Input File Prefix", &d.inputPrefix},
      {"Output File Prefix", &d.outputPrefix},
      {"Input File Name", &d.inputFileName},
      {"Output File Name", &d.outputFileName},
      {"Default Command Line", &d.defaultCommandLine},
      {"Documentation File", &d.documentationFile},
      {"Description", &d.description},
      {"Stdout Redirected Filename", &d.stdoutFile},
      {"Stdin Redirected Filename", &d.stdinFile}};
  // All texts of an entry share one label, so the message tells the kind of entry but not its
  // number.
  for (const AccCheck& c : d.checks)
    for (const std::string* s : {&c.title, &c.yes, &c.no}) values.push_back({"CheckBox", s});
  // The box's title is tested even for an input without a box, because writeAccessory stores it
  // either way.
  for (const AccInput& in : d.inputs)
    for (const std::string* s : {&in.title, &in.prefix, &in.def, &in.checkBoxTitle}) values.push_back({"Input", s});
  for (const AccOutput& o : d.outputs)
    for (const std::string* s : {&o.name, &o.externalProgram, &o.accessory, &o.newFileName})
      values.push_back({"Additional output file", s});
  for (const auto& [what, s] : values)
    if (hasLineBreak(*s)) return std::string(what) + ": a value cannot hold a line break.";
  return {};
}

int accListLimit(AccList list) {
  // Outputs are the fall-through case here and in the functions below, so a new AccList value
  // would be treated as outputs until each of them is extended.
  return list == AccList::Checks ? kMaxAccChecks : list == AccList::Inputs ? kMaxAccInputs : kMaxAccOutputs;
}

int accListCount(const AccDefinition& d, AccList list) {
  return int(list == AccList::Checks ? d.checks.size() : list == AccList::Inputs ? d.inputs.size() : d.outputs.size());
}

int findAccEntry(const AccDefinition& d, AccList list, const std::string& text) {
  // An entry stored with an empty title can therefore not be found by its text.
  if (text.empty()) return -1;
  const int n = accListCount(d, list);
  for (int i = 0; i < n; ++i) {
    const std::string& t = list == AccList::Checks   ? d.checks[size_t(i)].title
                           : list == AccList::Inputs ? d.inputs[size_t(i)].title
                                                     : d.outputs[size_t(i)].name;
    // The comparison is case-sensitive, and of two entries with equal titles only the first can be
    // reached until it is renamed or removed.
    if (t == text) return i;
  }
  return -1;
}

// Drops one entry from the chosen vector. The lambda is generic because the three vectors hold
// different types, and an index outside the list changes nothing. Removing 1 from a, b, c leaves a
// and c, with c now at index 1.
void removeAccEntry(AccDefinition& d, AccList list, int index) {
  auto drop = [index](auto& v) {
    if (index >= 0 && size_t(index) < v.size()) v.erase(v.begin() + index);
  };
  if (list == AccList::Checks) drop(d.checks);
  else if (list == AccList::Inputs) drop(d.inputs);
  else drop(d.outputs);
}

// The numbers are part of the texts and are not taken from accListLimit, so a changed limit has to
// be carried over here by hand.
std::string accListFullMessage(AccList list) {
  if (list == AccList::Checks) return "An accessory holds at most 50 CheckBoxes; this one was not added.";
  if (list == AccList::Inputs) return "An accessory holds at most 50 Inputs; this one was not added.";
  return "An accessory holds at most 10 additional output files; this one was not added.";
}

}  // namespace external
