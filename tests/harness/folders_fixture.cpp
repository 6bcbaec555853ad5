/*
 * Gives a test its own program and settings folders under a random temporary root and points the
 * environment at them until the fixture ends. The ini cache is cleared at both ends, so that
 * settings cached under one set of folders are not served under another. Small helpers write and
 * read whole files.
 */
#include "harness/folders_fixture.h"

#include "platform/inifile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace testing_support {

TempFolders::TempFolders() {
  std::random_device rd;
  root_ = (fs::temp_directory_path() / ("velmora-test-" + std::to_string(rd()) + std::to_string(rd()))).string();
  program_ = root_ + "/program";
  settings_ = root_ + "/settings";
  fs::create_directories(program_);
  fs::create_directories(settings_);
  fs::copy(VELMORA_SOURCE_DATA, program_, fs::copy_options::recursive);
  setenv("VELMORA_HOME", program_.c_str(), 1);
  setenv("VELMORA_WINDIR", settings_.c_str(), 1);
  // The user's data folder (the default database folder) is the test's own too.
  setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
  plat::IniFile::clearCache();
}

TempFolders::~TempFolders() {
  plat::IniFile::clearCache();
  unsetenv("VELMORA_HOME");
  unsetenv("VELMORA_WINDIR");
  unsetenv("XDG_DATA_HOME");
  std::error_code ec;
  // A test may have taken permissions away. The owner gets them back first, root before contents,
  // since a folder that can't be listed or written would keep remove_all from emptying it.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto& e : fs::recursive_directory_iterator(root_, ec))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

void writeText(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string readText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string fixture(const std::string& name) { return std::string(VELMORA_FIXTURES) + "/" + name; }

}  // namespace testing_support
