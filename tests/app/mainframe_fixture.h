#pragma once
// A main frame started in its own program and settings folders, with every dialog,
// form, program start and the screen scripted.
#include "app/TAlignMainForm.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/menus.h"

#include <QAction>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

struct MainFrameTest : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::FakeServices services;
  testing_support::ScriptedProcesses processes;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  std::unique_ptr<testing_support::ScriptedForms> forms = std::make_unique<testing_support::ScriptedForms>();
  std::unique_ptr<TAlignMainForm> frame;

  void start() { frame = std::make_unique<TAlignMainForm>(); }
  void ini(const std::string& text) { testing_support::writeText(folders.settings("Velmora.ini"), text); }
  std::string programDir() const { return folders.programDir(); }

  // The items' captions as declared (the shown ones carry the access keys chosen for them).
  static std::vector<std::string> captions(QMenu* m) {
    std::vector<std::string> out;
    for (QAction* a : m->actions()) out.push_back(a->isSeparator() ? "-" : plat::declaredCaption(a).toStdString());
    return out;
  }
};
