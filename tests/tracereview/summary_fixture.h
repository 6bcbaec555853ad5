/*
 * Gives tests a trace review window on a contig document with two reads. SetUp fills the document,
 * open() writes the ini text, then builds and lays out the window, and pressKey() and panel() act
 * on it. FakeHost owns the document, counts undos, keeps reports and repaints the windows
 * registered with it.
 */
#pragma once
// A trace review window over the two-read test row, with a host standing in for the
// contig window.
#include "tracereview/TtracePanelForm.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/review_testing.h"
#include "tracereview/reviewhost.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <memory>

namespace reviewtest {

using namespace tracereview;

// Delivered directly to the widget, so it needs no focus and has been handled when the call
// returns.
inline void pressKey(QWidget* w, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

struct FakeHost : ReviewHost, contig::ContigHost {
  contig::ContigDocument doc{nullptr, this};
  std::vector<TtraceSummaryForm*> windows;
  int undos = 0;
  contig::ContigDocument& contigDocument() override { return doc; }
  void undoFromReview() override {
    ++undos;
    doc.Undo();
  }
  bool undoEnabled() const override { return doc.undoCount() > 0; }
  std::string versionText() const override { return "Velmora test"; }
  std::vector<std::string> reports;
  void showTextReport(const std::string& text) override { reports.push_back(text); }
  uint32_t baseColour(unsigned char c) const override {
    switch (c) {
      case 'A': return 0x00008000;  // green
      case 'C': return 0x00FF0000;  // blue
      case 'G': return 0x00000000;
      case 'T': return 0x000000FF;  // red
      default: return 0x00808080;
    }
  }
  void refreshTraceWindowsOfRow(const contig::seqStruct* row) override {
    for (auto* w : windows)
      if (w->contigRow == row) w->RepaintTracePanels();
  }
};

struct SummaryTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  FakeHost host;
  TtraceSummaryForm* w = nullptr;
  std::string data;

  void SetUp() override {
    data = folders.root() + "/run1";
    if (!reviewtest::addReviewRow(host.doc, data)) GTEST_SKIP() << "python-biopython-doc's ABI samples are not installed";
  }
  // w is still null if SetUp skipped or open() was not called, and deleting null does nothing. The
  // window goes here, before the members are destroyed, because it holds a pointer to host.
  void TearDown() override { delete w; }
  // the consensus row an edit makes goes in before it: found by title
  contig::seqStruct& row() {
    for (int i = 0; i < host.doc.rowCount(); ++i)
      if (host.doc.row(i).title == "Contig1") return host.doc.row(i);
    return host.doc.row(1);
  }
  TtraceSummaryForm& open(const std::string& ini = "") {
    // The text and the cleared cache must come before the window is built, so that settings left
    // by an earlier test are not used.
    testing_support::writeText(folders.settings("Velmora.ini"), ini);
    plat::IniFile::clearCache();
    w = new TtraceSummaryForm(nullptr, &row(), &host);
    host.windows.push_back(w);
    w->setSlotCount(row().readCount);
    w->ready = true;
    w->resize(1000, 700);
    w->show();
    w->LayoutContigMap();
    w->DrawContigMap();
    w->contigPanelResize();
    return *w;
  }
  // Reads count from 0. Call open() first: w is null until then.
  TtracePanelForm* panel(int read) { return w->panels[size_t(read)]; }
};

}  // namespace reviewtest
