/*
 * Turns an accessory definition and the user's choices into a command, kept in two forms side by
 * side: separate words and one line of text. buildCommandLine feeds each piece through a Builder,
 * which extends both forms in the same call, so the order of those calls is the order of the
 * arguments. Redirections go into the text and into two file fields, but never into the words.
 * batchFileText works from the words and file fields, checkFileText from the text, so a piece
 * added to just one form would make the two records disagree.
 */
#include "external/acccommand.h"

#include "platform/process.h"

namespace external {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// The text of the command line and its words, kept in step.
struct Builder {
  AccCommand cmd;

  // Each piece is split on its own, so a quote left open in one option text ends with that piece
  // and cannot swallow the next. The text keeps the quotes, the words lose them.
  void text(const std::string& piece) {
    cmd.argsText += piece;
    for (auto& w : splitOptionText(piece)) cmd.args.push_back(std::move(w));
  }
  // A prefix and a value that is one word: glued to the prefix's last word when the
  // prefix does not end in a blank.
  void prefixed(const std::string& prefix, const std::string& value) {
    // The value is not split, so blanks in a path do no harm. Prefix " -i=" with "my seq.fa" gives
    // the one word "-i=my seq.fa"; prefix " -i " gives "-i" and "my seq.fa".
    cmd.argsText += prefix + value;
    std::vector<std::string> w = splitOptionText(prefix);
    // An empty value adds no word, but the prefix's own words are still passed on.
    if (!value.empty()) {
      if (!w.empty() && !blank(prefix.back())) w.back() += value;
      else w.push_back(value);
    }
    for (auto& x : w) cmd.args.push_back(std::move(x));
  }
  void redirect(const char* piece, const std::string& path, std::string& target) {
    cmd.argsText += piece + path;
    // An empty path leaves an earlier target in place, though the redirection sign still goes into
    // the text.
    if (!path.empty()) target = path;
  }
};

std::string filePrefix(bool required, const std::string& prefix, const std::string& name, bool spaceAfter) {
  // Without the required flag the prefix text is ignored and a single blank stands in to separate
  // a name that is not empty. "-i" when required, with a blank after it, gives " -i "; a missing
  // name does not suppress a required prefix.
  std::string p = required ? " " + prefix : (name.empty() ? "" : " ");
  if (spaceAfter) p += " ";
  return p;
}

}  // namespace

// For example, -a "b c"d "" gives three words: -a, b cd and an empty one. A quote only switches
// the mode, so it can open in the middle of a word, and one that is not closed runs to the end of
// the text.
std::vector<std::string> splitOptionText(std::string_view text) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (blank(c) && !quoted) {
      if (inWord) words.push_back(std::move(cur));
      // The string was moved from and its content is unspecified, so it is cleared before the next
      // word is collected.
      cur.clear();
      inWord = false;
    } else {
      cur.push_back(c);
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(cur));
  return words;
}

// Pushes one value per option in the definition's order, because buildCommandLine pairs choices
// and options by index. Inputs without a check box get a state too, which keeps the indices
// aligned.
AccChoices defaultChoices(const AccDefinition& def) {
  AccChoices c;
  for (const auto& k : def.checks) c.checks.push_back(k.def);
  for (const auto& in : def.inputs) {
    c.inputTexts.push_back(in.def);
    c.inputChecks.push_back(in.checkBoxDefault);
  }
  return c;
}

// With a ticked check "-v", an input prefix "-n " and value "5", default text "-q" and the input
// file a.fa at the end without prefix, the words are -v, -n, 5, -q, a.fa and the text is "-v  -n 5
// -q a.fa".
AccCommand buildCommandLine(const AccDefinition& d, const AccChoices& ch, const std::string& in,
                            const std::string& out) {
  Builder b;
  const std::string inPrefix = filePrefix(d.inputPrefixRequired, d.inputPrefix, in, d.spaceAfterInputPrefix);
  const std::string outPrefix = filePrefix(d.outputPrefixRequired, d.outputPrefix, out, d.spaceAfterOutputPrefix);
  auto inputPart = [&] {
    if (d.stdinRedirect) b.redirect(" <", in, b.cmd.stdinFile);
    else b.prefixed(inPrefix, in);
  };
  auto outputPart = [&] {
    if (d.stdoutRedirect) b.redirect(" >", out, b.cmd.stdoutFile);
    else b.prefixed(outPrefix, out);
  };
  if (d.addInput && d.inputAtBeginning) inputPart();
  if (d.addOutput && d.outputAtBeginning) outputPart();
  for (size_t n = 0; n < d.checks.size(); ++n) {
    // A choice list shorter than the definition counts as unticked, so the option's other text is
    // used.
    const bool on = n < ch.checks.size() && ch.checks[n];
    const std::string& t = on ? d.checks[n].yes : d.checks[n].no;
    if (!t.empty()) b.text(" " + t);
  }
  bool anyInput = false;
  for (size_t n = 0; n < d.inputs.size(); ++n) {
    const std::string value = n < ch.inputTexts.size() ? ch.inputTexts[n] : std::string();
    const bool used = !d.inputs[n].hasCheckBox || (n < ch.inputChecks.size() && ch.inputChecks[n]);
    if (value.empty() || !used) continue;
    // One more blank stands before all the inputs.
    if (!anyInput) b.cmd.argsText += " ";
    anyInput = true;
    b.prefixed(" " + d.inputs[n].prefix, value);
  }
  if (!d.defaultCommandLine.empty()) b.text(" " + d.defaultCommandLine);
  if (d.addInput && !d.inputAtBeginning) inputPart();
  if (d.addOutput && !d.outputAtBeginning) outputPart();
  // These come after the input and output parts, so a general redirection with a file name
  // replaces the target set there.
  if (d.generalStdin) b.redirect(" <", d.stdinFile, b.cmd.stdinFile);
  if (d.generalStdout) b.redirect(" >", d.stdoutFile, b.cmd.stdoutFile);
  if (!ch.additionalOptions.empty()) b.text(" " + ch.additionalOptions);
  // Every piece brings its own leading blank; just one is dropped, so a line that starts with an
  // input option still begins with a blank.
  if (!b.cmd.argsText.empty() && b.cmd.argsText[0] == ' ') b.cmd.argsText.erase(0, 1);
  return b.cmd;
}

std::string checkFileText(const std::string& program, const AccCommand& cmd) {
  return program + " " + cmd.argsText + "\n";
}

std::string batchFileText(const std::string& runFolder, const std::string& program, const AccCommand& cmd) {
  static const char* const kLines[] = {
      "Your application is being executed.",
      "A batch file named accessory.bat will be left in your temp directory.",
      nullptr,  // the folder
      "After running, this window should close automatically.",
      "Some programs, such as CAP, however, may expect user input.",
      "If the program appears to be done, but the console window is hung,",
      "Try pressing return, or closing the console window manually.",
      ".",
      "Some programs, such as fastDNAml, do not give screen feedback.",
      "Some programs, again such as fastDNAml, may take a very long time to execute.",
      "Closing the window may destroy your analysis if the program is not done.",
      ".",
      "Starting accessory app now ...",
  };
  std::string s = "#!/bin/sh\n";
  // The null entry marks the place of the run folder, shown in parentheses, as in (/tmp/run).
  for (const char* line : kLines) s += "echo " + plat::shellQuote(line ? line : "(" + runFolder + ")") + "\n";
  s += plat::shellQuote(program);
  for (const auto& a : cmd.args) s += " " + plat::shellQuote(a);
  // The redirection sign stays outside the quotes, or the shell would pass it to the program as an
  // argument.
  if (!cmd.stdinFile.empty()) s += " < " + plat::shellQuote(cmd.stdinFile);
  if (!cmd.stdoutFile.empty()) s += " > " + plat::shellQuote(cmd.stdoutFile);
  s += "\n";
  return s;
}

}  // namespace external
