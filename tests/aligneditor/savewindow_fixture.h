#pragma once
// An alignment window outside any main frame, in its own program and settings folders,
// with scripted dialogs and a main-frame stand-in that records what the window asks of it.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/alignmainwindow.h"
#include "documents/filekind.h"
#include "documents/genbank.h"
#include "documents/projectfile.h"
#include "documents/textformats.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Only opened files and recent-list refreshes are recorded; the other requests do nothing. The
// database folder is the temp folder, and there is no shared colour table.
struct MainStandIn : AlignMainWindow {
  QWidget frame;
  std::string program, temp;
  int recentRefreshes = 0;
  std::vector<std::string> opened;
  QWidget* frameWidget() override { return &frame; }
  std::string programFolder() const override { return program; }
  std::string tempFolder() const override { return temp; }
  std::string databaseFolder() const override { return temp; }
  TColorTable* sharedColorTable() override { return nullptr; }
  bool hasActiveChild() const override { return true; }
  void releaseSlot(int) override {}
  void refreshRecentFiles() override { ++recentRefreshes; }
  void openFileByContent(const std::string& name, bool, int) override { opened.push_back(name); }
  void openUrl(const std::string&) override {}
  void newAlignment() override {}
  void openFiles() override {}
  void openAsText() override {}
  void startAccessory(const std::string&, QWidget*) override {}
};

struct SaveWindowTest : ::testing::Test {
  testing_support::TempFolders folders;
  // As a member it is in place before SetUp builds the window and stays until after TearDown has
  // deleted it.
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  MainStandIn main;
  TAlignForm* w = nullptr;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root() + "/temp";
    plat::createFolders(main.temp);
    plat::createFolders(folders.root() + "/files");
    w = new TAlignForm(nullptr, 0, &main);
    w->wireSaveCommands();
  }
  void TearDown() override {
    // The hooks are static and outlive the window, so one test's hooks would otherwise reach the
    // next test.
    TAlignForm::saveHooks() = {};
    w->doc.modified = false;
    delete w;
    // Objects waiting for deleteLater go now, while the members they may refer to are still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::string path(const std::string& name) const { return folders.root() + "/files/" + name; }
  std::string file(const std::string& name, const std::string& bytes) {
    testing_support::writeText(path(name), bytes);
    return path(name);
  }
  // Three records of equal length, as every writable format takes them; 62 columns make
  // the sequential PHYLIP layout continue its lines, as its recognition needs.
  void threeRecords(bool long62 = false) {
    auto r = [&](std::string s) {
      // Adds 9 + 40 letters to the 13 given, which makes the 62 columns.
      if (long62) s += std::string("ACGTTGCAAC").substr(0, 9) + "ACGTTGCAACACGTTGCAACACGTTGCAACACGTTGCAAC";
      return s;
    };
    w->doc.addSequence("alpha", r("ACGTACGTAC-GT"), "DNA", docs::ClassNucleotide);
    w->doc.addSequence("beta", r("ACGTTCGTACAGT"), "DNA", docs::ClassNucleotide);
    w->doc.addSequence("gamma", r("ACG-ACGTACCGT"), "DNA", docs::ClassNucleotide);
    w->doc.updateAlignmentLength();
  }
  // A document as read from a file of that format.
  void openedAs(int32_t code, const std::string& fileName) {
    // Sets the state only; no file is read or created under that name.
    w->doc.formatCode = code;
    w->doc.fileName = fileName;
    w->doc.modified = false;
  }
  void markChanged() {
    w->doc.modified = true;
    for (auto& s : w->doc.seqs) s->changed = true;
  }
  std::string ini(const char* section, const char* key) const {
    // The default text tells a missing key from one stored with an empty value.
    return plat::IniFile("Velmora.ini").readString(section, key, "<none>");
  }

  // Reads a file the way the open routine recognises it.
  static std::unique_ptr<docs::AlignDocument> readBack(const std::string& p) {
    auto d = std::make_unique<docs::AlignDocument>();
    const std::string bytes = testing_support::readText(p);
    using K = docs::FileKind;
    // The kind comes from the bytes, not the file name. An unlisted kind fails the test but still
    // returns an empty document, so the caller can go on.
    switch (docs::detectFileKind(bytes)) {
      case K::Project: docs::readProject(*d, p); break;
      case K::GenBank: docs::readGenBank(*d, bytes); break;
      case K::Pir: docs::readPir(*d, bytes); break;
      case K::Fasta: docs::readFasta(*d, bytes); break;
      case K::Phylip3: docs::readPhylip3(*d, bytes); break;
      case K::Phylip4: docs::readPhylip4(*d, bytes); break;
      default: ADD_FAILURE() << p << " is not a file we read back"; break;
    }
    return d;
  }
  // Titles and residues in document order, so a single comparison covers the number of records,
  // their order, names and gaps.
  static std::vector<std::pair<std::string, std::string>> records(const docs::AlignDocument& d) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& s : d.seqs) {
      std::string t = s->title;
      while (!t.empty() && t.back() == ' ') t.pop_back();  // PHYLIP fills names to 10 columns
      out.emplace_back(t, s->data.residues.str());
    }
    return out;
  }
};
