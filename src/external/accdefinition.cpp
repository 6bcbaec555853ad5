#include "external/accdefinition.h"

#include "platform/folders.h"
#include "platform/inifile.h"

#include <algorithm>
#include <cctype>
#include <variant>

namespace external {

namespace {

using D = AccDefinition;

// The fixed keys in the order the definition dialog writes them.
struct Key {
  const char* name;
  std::variant<std::string D::*, bool D::*, int D::*> member;
};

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
  for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string checkKey(int n, const char* suffix) { return "c" + std::to_string(n) + suffix; }
std::string inputKey(int n, const char* suffix) { return "i" + std::to_string(n) + suffix; }
std::string outputKey(int n, const char* suffix) { return "Additional Output " + std::to_string(n) + suffix; }

}  // namespace

std::string accAppPath(const std::string& programDir) { return plat::joinPath(programDir, "apps/accApp.ini"); }

bool readAccessory(const std::string& iniPath, const std::string& name, AccDefinition& def) {
  plat::IniFile ini(iniPath);
  if (!ini.sectionExists(name)) return false;
  def = AccDefinition();
  for (const Key& k : kKeys) {
    std::visit(
        [&](auto m) {
          auto& field = def.*m;
          using T = std::decay_t<decltype(field)>;
          if constexpr (std::is_same_v<T, std::string>) field = ini.readString(name, k.name, field);
          else if constexpr (std::is_same_v<T, bool>) field = ini.readBool(name, k.name, field);
          else field = ini.readInteger(name, k.name, field);
        },
        k.member);
  }
  // Each group ends at the first index whose title (or name) key is missing.
  for (int n = 0; n < kMaxAccChecks && ini.valueExists(name, checkKey(n, " Title")); ++n) {
    AccCheck c;
    c.title = ini.readString(name, checkKey(n, " Title"), "");
    c.yes = ini.readString(name, checkKey(n, "YES"), "");
    c.no = ini.readString(name, checkKey(n, "NO"), "");
    c.def = ini.readBool(name, checkKey(n, " Default"), false);
    def.checks.push_back(std::move(c));
  }
  for (int n = 0; n < kMaxAccInputs && ini.valueExists(name, inputKey(n, " Title")); ++n) {
    AccInput in;
    in.title = ini.readString(name, inputKey(n, " Title"), "");
    in.prefix = ini.readString(name, inputKey(n, " Prefix"), "");
    in.def = ini.readString(name, inputKey(n, " Default"), "");
    in.hasCheckBox = ini.readBool(name, inputKey(n, " CheckBox"), false);
    if (in.hasCheckBox) {
      in.checkBoxTitle = ini.readString(name, inputKey(n, " CheckBox Title"), "");
      in.checkBoxDefault = ini.readBool(name, inputKey(n, " CheckBox Default"), false);
    }
    def.inputs.push_back(std::move(in));
  }
  for (int p = 0; p < kMaxAccOutputs && ini.valueExists(name, outputKey(p, " Name")); ++p) {
    AccOutput o;
    o.name = ini.readString(name, outputKey(p, " Name"), "");
    o.openAsText = ini.readBool(name, outputKey(p, " Open as Text"), false);
    o.openAsAlignment = ini.readBool(name, outputKey(p, " Open as Alignment"), false);
    o.openExternal = ini.readBool(name, outputKey(p, " Open with External Program"), false);
    o.externalProgram = ini.readString(name, outputKey(p, " External Program Name"), "");
    o.openWithAccessory = ini.readBool(name, outputKey(p, " Open with Accessory Application"), false);
    o.accessory = ini.readString(name, outputKey(p, " Accessory Application"), "");
    o.rename = ini.readBool(name, outputKey(p, " Rename File"), false);
    o.newFileName = ini.readString(name, outputKey(p, " New File Name"), "");
    def.outputs.push_back(std::move(o));
  }
  return true;
}

bool writeAccessory(const std::string& iniPath, const std::string& name, const AccDefinition& def) {
  plat::IniFile ini(iniPath);
  plat::IniFile::Batch batch(ini);
  // A rewrite replaces the section, so entries removed from a group leave no keys behind.
  ini.eraseSection(name);
  for (const Key& k : kKeys) {
    std::visit(
        [&](auto m) {
          const auto& field = def.*m;
          using T = std::decay_t<decltype(field)>;
          if constexpr (std::is_same_v<T, std::string>) ini.writeString(name, k.name, field);
          else if constexpr (std::is_same_v<T, bool>) ini.writeBool(name, k.name, field);
          else ini.writeInteger(name, k.name, field);
        },
        k.member);
  }
  ini.writeBool(name, "output command at end", !def.outputAtBeginning);
  ini.writeBool(name, "input command at end", !def.inputAtBeginning);
  // Leading and trailing blanks of option texts matter: the ini layer quotes such values.
  for (size_t n = 0; n < def.checks.size() && n < size_t(kMaxAccChecks); ++n) {
    const AccCheck& c = def.checks[n];
    ini.writeString(name, checkKey(int(n), " Title"), c.title);
    ini.writeString(name, checkKey(int(n), "YES"), c.yes);
    ini.writeString(name, checkKey(int(n), "NO"), c.no);
    ini.writeBool(name, checkKey(int(n), " Default"), c.def);
  }
  for (size_t n = 0; n < def.inputs.size() && n < size_t(kMaxAccInputs); ++n) {
    const AccInput& in = def.inputs[n];
    ini.writeString(name, inputKey(int(n), " Title"), in.title);
    ini.writeString(name, inputKey(int(n), " Prefix"), in.prefix);
    ini.writeString(name, inputKey(int(n), " Default"), in.def);
    ini.writeBool(name, inputKey(int(n), " CheckBox"), in.hasCheckBox);
    ini.writeString(name, inputKey(int(n), " CheckBox Title"), in.checkBoxTitle);
    ini.writeBool(name, inputKey(int(n), " CheckBox Default"), in.checkBoxDefault);
  }
  for (size_t p = 0; p < def.outputs.size() && p < size_t(kMaxAccOutputs); ++p) {
    const AccOutput& o = def.outputs[p];
    ini.writeString(name, outputKey(int(p), " Name"), o.name);
    ini.writeBool(name, outputKey(int(p), " Open as Text"), o.openAsText);
    ini.writeBool(name, outputKey(int(p), " Open as Alignment"), o.openAsAlignment);
    ini.writeBool(name, outputKey(int(p), " Open with External Program"), o.openExternal);
    ini.writeString(name, outputKey(int(p), " External Program Name"), o.externalProgram);
    ini.writeBool(name, outputKey(int(p), " Open with Accessory Application"), o.openWithAccessory);
    ini.writeString(name, outputKey(int(p), " Accessory Application"), o.accessory);
    ini.writeBool(name, outputKey(int(p), " Rename File"), o.rename);
    ini.writeString(name, outputKey(int(p), " New File Name"), o.newFileName);
  }
  return batch.finish();
}

std::vector<std::string> listAccessories(const std::string& iniPath) { return plat::IniFile(iniPath).readSections(); }

bool eraseAccessory(const std::string& iniPath, const std::string& name) {
  return plat::IniFile(iniPath).eraseSection(name);
}

std::vector<std::string> accessoryMenuNames(const std::string& iniPath) {
  plat::IniFile ini(iniPath);
  std::vector<std::string> names = ini.readSections();
  if (names.size() > size_t(kMaxAccessoryItems)) names.resize(size_t(kMaxAccessoryItems));
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  for (auto& n : names)
    if (!ini.readBool(n, "Don't create menu item", false)) out.push_back(std::move(n));
  return out;
}

std::string resolveFolderTag(const std::string& value, const std::string& programDir) {
  std::string v = value;
  if (v.size() >= 9) {
    const std::string head = upper(v.substr(0, 9));
    if (head == "<TERVALA>" || head == "<VELMORA>") v = programDir + v.substr(9);
  }
  return plat::nativePath(v);
}

void resolveFolderTags(AccDefinition& d, const std::string& programDir) {
  for (std::string* s : {&d.program, &d.inputFileName, &d.outputFileName, &d.documentationFile, &d.stdoutFile,
                         &d.stdinFile})
    *s = resolveFolderTag(*s, programDir);
  for (auto& o : d.outputs) o.externalProgram = resolveFolderTag(o.externalProgram, programDir);
}

std::string resolveInfile(const std::string& name, const std::string& inputPath) {
  if (name.size() < 8 || upper(name.substr(0, 8)) != "<INFILE>") return name;
  const auto dot = inputPath.rfind('.');
  const auto slash = inputPath.rfind('/');
  // A dot in a folder name is not the file's extension.
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? inputPath.substr(0, dot) : inputPath) + name.substr(8);
}

}  // namespace external
