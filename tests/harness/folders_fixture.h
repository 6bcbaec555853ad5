#pragma once
// A test's own program folder (a copy of data/) and settings folder, both temporary.
#include <gtest/gtest.h>

#include <string>

namespace testing_support {

class TempFolders {
 public:
  TempFolders();   // sets VELMORA_HOME and VELMORA_WINDIR and clears the ini cache
  ~TempFolders();  // removes both and restores the environment
  const std::string& programDir() const { return program_; }
  const std::string& settingsDir() const { return settings_; }
  std::string root() const { return root_; }
  // Path inside the program folder ("apps/accApp.ini").
  std::string program(const std::string& rel) const { return program_ + "/" + rel; }
  std::string settings(const std::string& rel) const { return settings_ + "/" + rel; }

 private:
  std::string root_, program_, settings_;
};

// Writes bytes to a file, creating folders; reads a whole file (empty when missing).
void writeText(const std::string& path, const std::string& bytes);
std::string readText(const std::string& path);
std::string fixture(const std::string& name);  // path of tests/fixtures/<name>

}  // namespace testing_support
