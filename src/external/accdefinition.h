#pragma once
// One accessory application as accApp.ini (in the program folder's apps folder) defines it:
// reading with the run defaults, writing in the definition dialog's key order, listing
// and erasing sections, and the two placeholders of its values.
#include <string>
#include <vector>

namespace external {

struct AccCheck {
  std::string title, yes, no;
  bool def = false;
};

struct AccInput {
  std::string title, prefix, def;
  bool hasCheckBox = false;
  std::string checkBoxTitle;
  bool checkBoxDefault = false;
};

struct AccOutput {
  std::string name;
  bool openAsText = false, openAsAlignment = false, openExternal = false;
  std::string externalProgram;
  bool openWithAccessory = false;
  std::string accessory;
  bool rename = false;
  std::string newFileName;
};

// Members carry the run defaults: a key missing from the section reads as these.
struct AccDefinition {
  std::string program = "undefined";
  bool dontUseInterface = false, dontCreateMenuItem = false;
  bool autoFeed = false, degap = false, separateFiles = false;
  int autoFeedFormat = 0;
  bool autoFeedNameRequired = false, removeRedundancies = false, truncateTitles = false, changeSpaces = false;
  std::string specificFileName;
  bool promptInput = false, promptOutput = false;
  bool openAsAlignment = false, openAsText = false, openExternal = false;
  std::string externalProgram;
  bool openWithAccessory = false;
  std::string accessory;
  std::string inputPrefix, outputPrefix;
  bool specifyInputName = false, specifyOutputName = false;
  std::string inputFileName, outputFileName;
  bool inputPrefixRequired = false, spaceAfterInputPrefix = true;
  bool outputPrefixRequired = false, spaceAfterOutputPrefix = true;
  bool inputArbitrary = false, outputArbitrary = false;
  bool stdinRedirect = false, stdoutRedirect = false;
  std::string defaultCommandLine;
  bool viewDocumentation = false;
  std::string documentationFile, description;
  bool includeOptionsBox = true;
  bool generalStdout = false;
  std::string stdoutFile;
  bool generalStdin = false;
  std::string stdinFile;
  bool addInput = true, addOutput = true, outputAtBeginning = true, inputAtBeginning = true;
  std::vector<AccCheck> checks;    // at most 50
  std::vector<AccInput> inputs;    // at most 50
  std::vector<AccOutput> outputs;  // at most 10
};

constexpr int kMaxAccChecks = 50, kMaxAccInputs = 50, kMaxAccOutputs = 10, kMaxAccessoryItems = 100;

// programDir/apps/accApp.ini
std::string accAppPath(const std::string& programDir);

// Reads section `name` as stored (no placeholder resolved); false when it does not exist.
bool readAccessory(const std::string& iniPath, const std::string& name, AccDefinition& def);
// Writes the whole section in the dialog's order (one disk write); false when it failed.
bool writeAccessory(const std::string& iniPath, const std::string& name, const AccDefinition& def);
std::vector<std::string> listAccessories(const std::string& iniPath);  // file order
bool eraseAccessory(const std::string& iniPath, const std::string& name);

// The names a window's accessory menu offers: the first 100 sections in file order,
// sorted byte by byte, without those marked "Don't create menu item".
std::vector<std::string> accessoryMenuNames(const std::string& iniPath);

// A value starting with <TERVALA> or <VELMORA> (any case) has them replaced by programDir;
// stored backslashes become '/'. Anywhere else the tag stays as written.
std::string resolveFolderTag(const std::string& value, const std::string& programDir);
// Resolves the folder tag of every value that takes one.
void resolveFolderTags(AccDefinition& def, const std::string& programDir);
// An additional output's name starting with <infile> (any case): the input path up to its
// last '.', then the rest of the name. Otherwise the name as written.
std::string resolveInfile(const std::string& name, const std::string& inputPath);

}  // namespace external
