/*
 * Moves accessory definitions between the sections of an ini file and AccDefinition, and expands
 * the placeholders in their paths. The table kKeys ties each fixed key to a member and drives both
 * reading and writing, while the numbered groups have their own loops that share the key builders.
 * Reading loads a section into a map and looks the keys up there; writing collects the whole
 * section first and replaces it in one call. The functions that use the file construct their own
 * IniFile from the path, so no definition is cached between calls. Placeholders are left alone by
 * reading and writing and are expanded only by the resolve functions.
 */
#include "external/accdefinition.h"

#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <variant>

namespace external {

namespace {

using D = AccDefinition;

// The fixed keys in the order the definition dialog writes them.
struct Key {
  // The spelling written to the file; reading ignores its case. Changing a name here would make
  // existing files lose that value on the next read.
  const char* name;
  // A pointer to the member that holds the value. Its type, text, flag or number, selects the
  // conversion in readAccessory and writeAccessory.
  std::variant<std::string D::*, bool D::*, int D::*> member;
};

// One row is enough to have a new text, flag or number member both read and written. The order
// matters only for the written file, since reading looks keys up by name.
const Key kKeys[] = {
    {"Program", &D::program},
    {"Don't use interface", &D::dontUseInterface},
    {"Don't create menu item", &D::dontCreateMenuItem},
    {"Auto-Feed", &D::autoFeed},
    {"Degap Sequences", &D::degap},
    {"Separate Files", &D::separateFiles},
    {"Auto-Feed File Format", &D::autoFeedFormat},
    {"Auto-Feed File Name Required", &D::autoFeedNameRequired},
    {"Remove redundancies", &D::removeRedundancies},
    {"Truncate titles", &D::truncateTitles},
    {"Change spaces in titles", &D::changeSpaces},
    {"Specific File Name", &D::specificFileName},
    {"Prompt for Input File", &D::promptInput},
    {"Prompt for Output File", &D::promptOutput},
    {"Open Output as Alignment", &D::openAsAlignment},
    {"Open Output as Text", &D::openAsText},
    {"Open Output with External Program", &D::openExternal},
    {"External Program Name", &D::externalProgram},
    {"Open Output with Accessory Application", &D::openWithAccessory},
    {"Accessory Application to open with", &D::accessory},
    {"Input File Prefix", &D::inputPrefix},
    {"Output File Prefix", &D::outputPrefix},
    {"Specify Input File Name", &D::specifyInputName},
    {"Specify Output File Name", &D::specifyOutputName},
    {"Input File Name", &D::inputFileName},
    {"Output File Name", &D::outputFileName},
    {"Input File Prefix Required", &D::inputPrefixRequired},
    {"Space after input prefix", &D::spaceAfterInputPrefix},
    {"Output File Prefix Required", &D::outputPrefixRequired},
    {"Space after output prefix", &D::spaceAfterOutputPrefix},
    {"Input File Name Arbitrary", &D::inputArbitrary},
    {"Output File Name Arbitrary", &D::outputArbitrary},
    {"Redirect input from stdin", &D::stdinRedirect},
    {"Redirect output from stdout", &D::stdoutRedirect},
    {"Default Command Line", &D::defaultCommandLine},
    {"View Documentation Option", &D::viewDocumentation},
    {"Documentation File", &D::documentationFile},
    {"Description", &D::description},
    {"Include Additional Options Box", &D::includeOptionsBox},
    {"Redirect General stdout", &D::generalStdout},
    {"Stdout Redirected Filename", &D::stdoutFile},
    {"Redirect General stdin", &D::generalStdin},
    {"Stdin Redirected Filename", &D::stdinFile},
    {"Add input file to command line", &D::addInput},
    {"Add output file to command line", &D::addOutput},
    {"output command at beginning", &D::outputAtBeginning},
    {"input command at beginning", &D::inputAtBeginning},
};

std::string upper(std::string s) {
  // The cast is needed because toupper is undefined for negative values, which a plain char can
  // hold for bytes above 127.
  for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The suffix brings its own blank where the key has one: index 0 with " Title" gives "c0 Title",
// while index 2 with "YES" gives "c2YES". Reading and writing both build their keys here, so the
// spellings agree.
std::string checkKey(int n, const char* suffix) { return "c" + std::to_string(n) + suffix; }
std::string inputKey(int n, const char* suffix) { return "i" + std::to_string(n) + suffix; }
std::string outputKey(int n, const char* suffix) { return "Additional Output " + std::to_string(n) + suffix; }

}  // namespace

std::string accAppPath(const std::string& programDir) { return plat::joinPath(programDir, "apps/accApp.ini"); }

namespace {

// One section's values by key, matched without regard to case; the first of equal keys wins.
class SectionValues {
 public:
  SectionValues(const plat::IniFile& ini, const std::string& name) {
    // emplace leaves an existing key alone, which is what lets the first of equal keys win. Keys
    // are stored in upper case, so lookups must convert theirs too.
    for (auto& [k, v] : ini.readSectionValues(name)) values_.emplace(upper(k), std::move(v));
  }
  // Tells whether the key is there at all; a key with an empty value counts as present, so an
  // entry with an empty title does not end its group.
  bool has(const std::string& key) const { return values_.count(upper(key)) != 0; }
  std::string text(const std::string& key, const std::string& def) const {
    auto it = values_.find(upper(key));
    return it == values_.end() ? def : it->second;
  }
  int integer(const std::string& key, int def) const {
    auto it = values_.find(upper(key));
    return it == values_.end() ? def : plat::strToIntDef(it->second, def);
  }
  // Flags are read as numbers: 0 is false and any other number is true. The default is turned into
  // 1 or 0 first so that it can pass through the same path.
  bool flag(const std::string& key, bool def) const { return integer(key, def ? 1 : 0) != 0; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace

// Returns false and leaves def untouched when the section does not exist. Otherwise def is
// replaced as a whole, and nothing of its earlier content survives.
bool readAccessory(const std::string& iniPath, const std::string& name, AccDefinition& def) {
  plat::IniFile ini(iniPath);
  if (!ini.sectionExists(name)) return false;
  const SectionValues sec(ini, name);
  // Starting from a fresh definition gives every member its default, which the lookups below fall
  // back on when a key is missing.
  def = AccDefinition();
  for (const Key& k : kKeys) {
    std::visit(
        [&](auto m) {
          // The visitor is compiled once per member type, and the constexpr branches keep only the
          // matching conversion. The field's current value is passed as the default. A fourth type
          // in the variant would end up in the number branch.
          auto& field = def.*m;
          using T = std::decay_t<decltype(field)>;
          if constexpr (std::is_same_v<T, std::string>) field = sec.text(k.name, field);
          else if constexpr (std::is_same_v<T, bool>) field = sec.flag(k.name, field);
          else field = sec.integer(k.name, field);
        },
        k.member);
  }
  // Each group ends at the first index whose title (or name) key is missing.
  for (int n = 0; n < kMaxAccChecks && sec.has(checkKey(n, " Title")); ++n) {
    // With keys for c0 and c2 but none for c1, only c0 is read. A file edited by hand must
    // therefore number its entries from 0 without gaps.
    AccCheck c;
    c.title = sec.text(checkKey(n, " Title"), "");
    c.yes = sec.text(checkKey(n, "YES"), "");
    c.no = sec.text(checkKey(n, "NO"), "");
    c.def = sec.flag(checkKey(n, " Default"), false);
    def.checks.push_back(std::move(c));
  }
  for (int n = 0; n < kMaxAccInputs && sec.has(inputKey(n, " Title")); ++n) {
    AccInput in;
    in.title = sec.text(inputKey(n, " Title"), "");
    in.prefix = sec.text(inputKey(n, " Prefix"), "");
    in.def = sec.text(inputKey(n, " Default"), "");
    in.hasCheckBox = sec.flag(inputKey(n, " CheckBox"), false);
    // With the flag off, the title and state keep the defaults of AccInput, even when the file has
    // keys for them.
    if (in.hasCheckBox) {
      in.checkBoxTitle = sec.text(inputKey(n, " CheckBox Title"), "");
      in.checkBoxDefault = sec.flag(inputKey(n, " CheckBox Default"), false);
    }
    def.inputs.push_back(std::move(in));
  }
  for (int p = 0; p < kMaxAccOutputs && sec.has(outputKey(p, " Name")); ++p) {
    AccOutput o;
    // This group is tied to the name key where the other two use the title key.
    o.name = sec.text(outputKey(p, " Name"), "");
    o.openAsText = sec.flag(outputKey(p, " Open as Text"), false);
    o.openAsAlignment = sec.flag(outputKey(p, " Open as Alignment"), false);
    o.openExternal = sec.flag(outputKey(p, " Open with External Program"), false);
    o.externalProgram = sec.text(outputKey(p, " External Program Name"), "");
    o.openWithAccessory = sec.flag(outputKey(p, " Open with Accessory Application"), false);
    o.accessory = sec.text(outputKey(p, " Accessory Application"), "");
    o.rename = sec.flag(outputKey(p, " Rename File"), false);
    o.newFileName = sec.text(outputKey(p, " New File Name"), "");
    def.outputs.push_back(std::move(o));
  }
  return true;
}

// Builds the entries in file order, fixed keys first and then check boxes, inputs and outputs. The
// result is that of replaceSection, so callers can tell whether the section was replaced.
bool writeAccessory(const std::string& iniPath, const std::string& name, const AccDefinition& def) {
  plat::IniFile ini(iniPath);
  // The whole section is replaced where it stands, so entries removed from a group leave
  // no keys behind and the file keeps its order.
  std::vector<plat::IniFile::Entry> e;
  // 49 is the 47 rows of kKeys plus the two "at end" keys; a check box takes 4 keys, an input 6
  // and an output 9. Two check boxes, one input and one output make 49 + 8 + 6 + 9 = 72. This only
  // reserves room, so a wrong count would cost speed and not entries.
  e.reserve(49 + 4 * def.checks.size() + 6 * def.inputs.size() + 9 * def.outputs.size());
  auto text = [&e](std::string key, const std::string& v) { e.push_back({std::move(key), v, false}); };
  // Differs from the plain text helper only in the last field, which marks the value for quoting.
  auto quoted = [&e](std::string key, const std::string& v) { e.push_back({std::move(key), v, true}); };
  // Written as 1 or 0, the form that SectionValues::flag turns back into a truth value.
  auto flag = [&e](std::string key, bool v) { e.push_back({std::move(key), v ? "1" : "0", false}); };
  for (const Key& k : kKeys) {
    std::visit(
        [&](auto m) {
          const auto& field = def.*m;
          using T = std::decay_t<decltype(field)>;
          if constexpr (std::is_same_v<T, std::string>) text(k.name, field);
          else if constexpr (std::is_same_v<T, bool>) flag(k.name, field);
          else text(k.name, std::to_string(field));
        },
        k.member);
  }
  // These two keys are the opposites of the "at beginning" keys in the table. readAccessory does
  // not look at them, so the position read back comes from the table's keys alone.
  flag("output command at end", !def.outputAtBeginning);
  flag("input command at end", !def.inputAtBeginning);
  // Option texts keep their leading and trailing blanks inside the quotes.
  for (size_t n = 0; n < def.checks.size() && n < size_t(kMaxAccChecks); ++n) {
    // Entries past the limit are not written, just as reading stops there. The index runs from 0
    // without gaps, as the reading loop requires.
    const AccCheck& c = def.checks[n];
    text(checkKey(int(n), " Title"), c.title);
    quoted(checkKey(int(n), "YES"), c.yes);
    quoted(checkKey(int(n), "NO"), c.no);
    flag(checkKey(int(n), " Default"), c.def);
  }
  for (size_t n = 0; n < def.inputs.size() && n < size_t(kMaxAccInputs); ++n) {
    const AccInput& in = def.inputs[n];
    text(inputKey(int(n), " Title"), in.title);
    // The prefix is quoted because a blank at its end decides whether the value becomes a separate
    // word; the default value below is stored plain.
    quoted(inputKey(int(n), " Prefix"), in.prefix);
    text(inputKey(int(n), " Default"), in.def);
    flag(inputKey(int(n), " CheckBox"), in.hasCheckBox);
    // Title and state of the box are written even when the input has none, so the section has the
    // same six keys for each input.
    text(inputKey(int(n), " CheckBox Title"), in.checkBoxTitle);
    flag(inputKey(int(n), " CheckBox Default"), in.checkBoxDefault);
  }
  for (size_t p = 0; p < def.outputs.size() && p < size_t(kMaxAccOutputs); ++p) {
    const AccOutput& o = def.outputs[p];
    text(outputKey(int(p), " Name"), o.name);
    flag(outputKey(int(p), " Open as Text"), o.openAsText);
    flag(outputKey(int(p), " Open as Alignment"), o.openAsAlignment);
    flag(outputKey(int(p), " Open with External Program"), o.openExternal);
    text(outputKey(int(p), " External Program Name"), o.externalProgram);
    flag(outputKey(int(p), " Open with Accessory Application"), o.openWithAccessory);
    text(outputKey(int(p), " Accessory Application"), o.accessory);
    flag(outputKey(int(p), " Rename File"), o.rename);
    text(outputKey(int(p), " New File Name"), o.newFileName);
  }
  return ini.replaceSection(name, e);
}

// Each section name in the file counts as an accessory, including those that are kept out of the
// menu.
std::vector<std::string> listAccessories(const std::string& iniPath) { return plat::IniFile(iniPath).readSections(); }

bool eraseAccessory(const std::string& iniPath, const std::string& name) {
  return plat::IniFile(iniPath).eraseSection(name);
}

std::vector<std::string> accessoryMenuNames(const std::string& iniPath) {
  plat::IniFile ini(iniPath);
  std::vector<std::string> names = ini.readSections();
  // The cut comes before sorting and filtering, so it keeps the first names as readSections
  // returns them, and accessories without a menu item use up places too. Changing the order of
  // these steps would change which names appear.
  if (names.size() > size_t(kMaxAccessoryItems)) names.resize(size_t(kMaxAccessoryItems));
  // Compares bytes, so capital letters sort before small ones: "Zeta" stands before "alpha".
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  for (auto& n : names)
    if (!ini.readBool(n, "Don't create menu item", false)) out.push_back(std::move(n));
  return out;
}

// Replaces a folder tag at the very start of a value, in any mix of case, with the program folder.
// Both tags are nine characters long, hence the 9 in the length test and the cuts. No separator is
// added: with "/opt/app", a tag followed by "/bin/x" gives "/opt/app/bin/x".
std::string resolveFolderTag(const std::string& value, const std::string& programDir) {
  std::string v = value;
  if (v.size() >= 9) {
    const std::string head = upper(v.substr(0, 9));
    if (head == "<TERVALA>" || head == "<VELMORA>") v = programDir + v.substr(9);
  }
  // Values without a tag pass through nativePath as well, so every result has been through the
  // same conversion.
  return plat::nativePath(v);
}

// Overwrites the path members in place, so the tags are gone afterwards. Use it on a definition
// meant for running; writing that one back would store the expanded paths in place of the tags.
void resolveFolderTags(AccDefinition& d, const std::string& programDir) {
  for (std::string* s : {&d.program, &d.inputFileName, &d.outputFileName, &d.documentationFile, &d.stdoutFile,
                         &d.stdinFile})
    *s = resolveFolderTag(*s, programDir);
  for (auto& o : d.outputs) o.externalProgram = resolveFolderTag(o.externalProgram, programDir);
}

// Replaces the tag at the start of a name with the input file's path without its extension. With
// "/tmp/run.1/seq.fasta", "<infile>.aln" gives "/tmp/run.1/seq.aln". A name without the tag is
// returned unchanged, and the length is tested before the text is compared.
std::string resolveInfile(const std::string& name, const std::string& inputPath) {
  if (name.size() < 8 || upper(name.substr(0, 8)) != "<INFILE>") return name;
  const auto dot = inputPath.rfind('.');
  const auto slash = inputPath.rfind('/');
  // A dot in a folder name is not the file's extension.
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  // For "/tmp/run.1/seq" the last dot is at 8 and the last slash at 10, so nothing is cut and the
  // rest of the name is added to the whole path.
  return (hasExt ? inputPath.substr(0, dot) : inputPath) + name.substr(8);
}

}  // namespace external
