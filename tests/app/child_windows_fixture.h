#pragma once
// Every kind of child window the frame holds, each opened as a user opens it, from documents
// in one folder of their own: for tests that hold one rule over all of them.
#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "contigwin/TcontigAlignForm.h"
#include "graphicview/TgrViewForm.h"
#include "mainframe_fixture.h"
#include "maps/TrestMapForm.h"
#include "matrixplot/TaskPlotForm.h"
#include "matrixplot/TdPlotForm.h"
#include "plasmid/TvecMapForm.h"
#include "platform/folders.h"
#include "platform/menus.h"
#include "platform/richtext.h"
#include "seqedit/TEditSeq.h"
#include "seqedit/opensequenceeditor.h"
#include "traces/TABIForm.h"
#include "traces/trace_testing.h"
#include "tracereview/TSeqLabel3.h"
#include "tracereview/TtracePanelForm.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/review_testing.h"
#include "treeview/TtreeForm.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

struct ChildWindowsTest : MainFrameTest {
  std::string docs;  // the folder of the documents the windows show

  void SetUp() override {
    start();
    frame->resize(1200, 850);
    frame->show();
    docs = folders.root() + "/documents";
    plat::createFolders(docs);
    // The maps read the user's enzyme table.
    testing_support::writeText(folders.settings("enzyme.tab"),
                               testing_support::readText(testing_support::fixture("maps/enzyme.tab")));
    QApplication::setActiveWindow(frame.get());
  }
  void TearDown() override {
    if (!frame) return;
    unmodifyAll();
    frame->closeAllChildren();
    settle();
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  void unmodifyAll() {
    for (QWidget* w : frame->childWindows()) {
      if (auto* a = qobject_cast<TAlignForm*>(w)) a->doc.modified = false;
      if (auto* c = qobject_cast<TcontigAlignForm*>(w)) c->doc.modified = false;
      if (auto* t = qobject_cast<TMainForm*>(w)) t->RichEdit1->setModified(false);
      if (auto* t = qobject_cast<TABIForm*>(w)) t->modified = false;
      if (auto* p = qobject_cast<TvecMapForm*>(w)) p->modified = false;
      if (auto* t = qobject_cast<TtreeForm*>(w)) t->modified = false;
      if (auto* e = qobject_cast<TEditSeq*>(w)) e->changed = false;
    }
  }
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string p = docs + "/" + name;
    testing_support::writeText(p, bytes);
    return p;
  }
  template <class T>
  T* newest() const {
    T* out = nullptr;
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<T*>(w)) out = t;
    return out;
  }
  static QMdiSubWindow* subOf(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }
  // A click into the child: the frame is the active window again (a palette of the plasmid map
  // takes that from it offscreen, where every window shown is activated) and the child its
  // active child.
  void activate(QWidget* child) {
    QApplication::setActiveWindow(frame.get());
    if (QMdiSubWindow* s = subOf(child)) frame->mdiArea()->setActiveSubWindow(s);
    QApplication::processEvents();
  }
  // The frame's bar: its menus by their captions as read.
  std::vector<std::string> bar() const {
    std::vector<std::string> out;
    for (QAction* a : frame->menuBar()->actions()) out.push_back(plat::plainCaption(a->text().toStdString()));
    return out;
  }
  QMenu* barMenu(const std::string& caption) const {
    for (QAction* a : frame->menuBar()->actions())
      if (plat::plainCaption(a->text().toStdString()) == caption) return a->menu();
    return nullptr;
  }
  // The item of a bar menu whose caption, as read, begins with the text.
  QAction* barItem(const std::string& menu, const std::string& caption) const {
    QMenu* m = barMenu(menu);
    if (!m) return nullptr;
    for (QAction* a : m->actions())
      if (!a->menu() && plat::plainCaption(a->text().toStdString()).rfind(caption, 0) == 0) return a;
    return nullptr;
  }

  // ---- the documents

  std::string fasta() const { return file("a.fas", ">one\nATGAAACCCGGGTTTTAAGGACGT\n>two\nATGAAACCCGGGTTTTAAGGACGA\n"); }
  std::string abi(const std::string& name = "t.ab1") const {
    tracetest::AbiBuilder b = tracetest::sixBaseTrace();
    b.text("SMPL", 1, "sample");
    const std::string p = docs + "/" + name;
    tracetest::spit(p, b.bytes());
    return p;
  }
  std::string ace() const {
    return file("c.ace",
                "AS 1 1\n\nCO Contig1 12 1 1 U\nACGTACGTACGT\n\nBQ\n20 30 40 20 30 40 20 30 40 20 30 40\n\n"
                "AF r1 U 1\nBS 1 12 r1\n\nRD r1 12 0 0\nACGTACGTACGT\n\nQA 1 12 1 12\n\n");
  }
  std::string newick() const { return file("t.phy", "((A:1,B:1):1,C:1);"); }
  std::string table() const {
    return file("m.txt", "Mutual Information Analysis, v\r\nM(x,y) Analysis\r\n\r\n\t1     \t2     \r\n"
                         "1\t0.0000\t2.0000\r\n2\t2.0000\t0.0000\r\n");
  }

  // ---- a local BLAST: the database "ests", and a stand-in blastn that writes kBlastReport
  // where -out says

  static constexpr const char* kBlastReport = "BLASTN 2.12.0+\n\nQuery= q\n";
  void localBlastStandIn() {
    plat::createFolders(frame->databaseDir);
    testing_support::writeText(frame->databaseDir + "/ests.nin", "");
    testing_support::writeText(programDir() + "/apps/blastn", "#!/bin/sh\nexit 0\n");
    chmod((programDir() + "/apps/blastn").c_str(), 0755);
    processes.onRun = [](const plat::ProcessRequest& r) {
      for (size_t i = 0; i + 1 < r.args.size(); ++i)
        if (r.args[i] == "-out") testing_support::writeText(r.args[i + 1], kBlastReport);
      return plat::ProcessResult{true, 0};
    };
  }

  // ---- the windows, each opened as a user opens it

  TAlignForm* alignment() {
    frame->OpenFileByContent(fasta(), false, 0);
    settle();
    return newest<TAlignForm>();
  }
  TABIForm* trace(const std::string& name = "t.ab1") {
    frame->OpenFileByContent(abi(name), false, 0);
    settle();
    return newest<TABIForm>();
  }
  // The "DNA sequence from …" window that opens beside a trace.
  TAlignForm* traceSequence() {
    trace();
    return newest<TAlignForm>();
  }
  TcontigAlignForm* contig() {
    frame->OpenFileByContent(ace(), false, 0);
    settle();
    return newest<TcontigAlignForm>();
  }
  // The read-layout window ("Sequence data for …") of a contig row with its reads' traces.
  tracereview::TtraceSummaryForm* readLayout() {
    auto* c = new TcontigAlignForm(frame.get(), -1, frame.get());
    frame->addChild(c)->show();
    c->FormResize();
    if (!reviewtest::addReviewRow(c->doc, docs + "/run1")) return nullptr;
    c->fileName = docs + "/run1/reads.caf";
    c->afterRowsRead(c->fileName);
    c->RepaintSequences();
    for (int i = 0; i < c->doc.rowCount(); ++i)
      if (c->doc.row(i).title == "Contig1") c->OpenTraceSummary(i);
    settle();
    return newest<tracereview::TtraceSummaryForm>();
  }
  TMainForm* text() {
    frame->item("NewText1")->trigger();
    settle();
    return newest<TMainForm>();
  }
  TrestMapForm* restrictionMap() {
    TAlignForm* a = alignment();
    if (!a) return nullptr;
    a->UnselectAll1Click(a);
    a->SelectSequence(0, a);
    a->item("RestrictionMap1")->trigger();
    settle();
    return newest<TrestMapForm>();
  }
  // The report the restriction map writes into a text window.
  TMainForm* restrictionReport() {
    TrestMapForm* m = restrictionMap();
    if (!m) return nullptr;
    m->genMapButtonClick();
    settle();
    return newest<TMainForm>();
  }
  TvecMapForm* plasmidMap() {
    TAlignForm* a = alignment();
    if (!a) return nullptr;
    a->UnselectAll1Click(a);
    a->SelectSequence(0, a);
    a->item("CreatePlasmidfromSequence1")->trigger();
    settle();
    return newest<TvecMapForm>();
  }
  TgrViewForm* graphicView() {
    TAlignForm* a = alignment();
    if (!a) return nullptr;
    a->item("GraphicPrintofAlignment1")->trigger();
    settle();
    return newest<TgrViewForm>();
  }
  TtreeForm* tree() {
    frame->OpenFileByContent(newick(), false, 0);
    settle();
    return newest<TtreeForm>();
  }
  TdPlotForm* matrixPlot() {
    forms->expect("TaskPlotForm", [](QDialog& d) {
      static_cast<TaskPlotForm&>(d).okButtonClick();
      return d.result();
    });
    frame->OpenFileByContent(table(), false, 0);
    settle();
    return newest<TdPlotForm>();
  }
  // The dot plot of the alignment's two sequences, its table a temporary file of the program's.
  TdPlotForm* dotPlot() {
    TAlignForm* a = alignment();
    if (!a) return nullptr;
    a->SelectAll1Click(a);
    forms->expect("TdotPlotForm", [](QDialog&) { return int(plat::mrOk); });
    forms->expect("TaskPlotForm", [](QDialog& d) {
      static_cast<TaskPlotForm&>(d).okButtonClick();
      return d.result();
    });
    a->item("DotPlot1")->trigger();
    settle();
    return newest<TdPlotForm>();
  }
  // A file shown with File > Open As Text.
  TMainForm* textOpenedAsText() {
    dialogs->answerOpen({file("notes.txt", "some notes\n")});
    frame->item("OpenAs1")->trigger();
    settle();
    return newest<TMainForm>();
  }
  TEditSeq* sequenceEditor() {
    TAlignForm* a = alignment();
    if (!a) return nullptr;
    TEditSeq* e = seqedit::openSequenceEditor(*a, 0, false);
    settle();
    return e;
  }

  struct WindowKind {
    const char* name;
    QWidget* (ChildWindowsTest::*open)();
  };
  template <class T, T* (ChildWindowsTest::*F)()>
  QWidget* as() {
    return (this->*F)();
  }
  static std::vector<WindowKind> kinds() {
    return {
        {"alignment", &ChildWindowsTest::as<TAlignForm, &ChildWindowsTest::alignment>},
        {"trace", &ChildWindowsTest::openTrace},
        {"DNA sequence from a trace", &ChildWindowsTest::as<TAlignForm, &ChildWindowsTest::traceSequence>},
        {"contig", &ChildWindowsTest::as<TcontigAlignForm, &ChildWindowsTest::contig>},
        {"read layout", &ChildWindowsTest::as<tracereview::TtraceSummaryForm, &ChildWindowsTest::readLayout>},
        {"text", &ChildWindowsTest::as<TMainForm, &ChildWindowsTest::text>},
        {"restriction map", &ChildWindowsTest::as<TrestMapForm, &ChildWindowsTest::restrictionMap>},
        {"restriction map report", &ChildWindowsTest::as<TMainForm, &ChildWindowsTest::restrictionReport>},
        {"plasmid map", &ChildWindowsTest::as<TvecMapForm, &ChildWindowsTest::plasmidMap>},
        {"graphic view", &ChildWindowsTest::as<TgrViewForm, &ChildWindowsTest::graphicView>},
        {"tree", &ChildWindowsTest::as<TtreeForm, &ChildWindowsTest::tree>},
        {"matrix plot", &ChildWindowsTest::as<TdPlotForm, &ChildWindowsTest::matrixPlot>},
        {"sequence editor", &ChildWindowsTest::as<TEditSeq, &ChildWindowsTest::sequenceEditor>},
    };
  }
  QWidget* openTrace() { return trace(); }

  // Closes every child and starts the next case with a frame as the program starts it.
  void freshFrame() {
    unmodifyAll();
    frame->closeAllChildren();
    settle();
    frame.reset();
    settle();
    start();
    frame->resize(1200, 850);
    frame->show();
    QApplication::setActiveWindow(frame.get());
  }
};
