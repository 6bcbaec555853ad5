#pragma once
// A main frame for window tests that answers nothing: its folders hang off `program`, and
// every request is taken and dropped. A test derives from it and overrides what it watches.
#include "aligneditor/alignmainwindow.h"

#include <string>

namespace testing_support {

struct StubMainWindow : AlignMainWindow {
  std::string program;
  QWidget* frameWidget() override { return nullptr; }
  std::string programFolder() const override { return program; }
  std::string tempFolder() const override { return program + "/Temp"; }
  std::string databaseFolder() const override { return program + "/database"; }
  TColorTable* sharedColorTable() override { return nullptr; }
  bool hasActiveChild() const override { return true; }
  void releaseSlot(int) override {}
  void refreshRecentFiles() override {}
  void openFileByContent(const std::string&, bool, int) override {}
  void openUrl(const std::string&) override {}
  void startAccessory(const std::string&, QWidget*) override {}
  void newAlignment() override {}
  void openFiles() override {}
  void openAsText() override {}
};

}  // namespace testing_support
