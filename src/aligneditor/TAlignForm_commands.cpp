// Commands of the alignment window as a whole: "&Close", "Print &Window", the mutual-information
// examiner's controls, the graphic view hand-over, and the Options and Window items that run
// the main frame's commands.
#include "aligneditor/TAlignForm.h"

#include "platform/startfolder.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/mdiframe.h"
#include "platform/printer.h"
#include "platform/text.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

// Hooks the alignment window's menu items, buttons and examiner boxes to their handlers, some of
// them members and some free functions that take the window. In a split window, closing, the
// graphic view and the color table pass from the partner pane to the main pane, while the examiner
// is switched in the main pane first and then in the partner. Commands that belong to the main
// frame do nothing when the window has none. The graphic view hook has to be installed before
// wireWindowCommands runs, or its menu item gets no handler.
void GraphicPrintofAlignment1Click(TAlignForm& w, QObject* sender = nullptr);
void MIExamClick(TAlignForm& w, QObject* sender = nullptr);
void maskNumsClick(TAlignForm& w, QObject* sender = nullptr);
void xValueClick(TAlignForm& w, QObject* sender = nullptr);
void yValueClick(TAlignForm& w, QObject* sender = nullptr);
void AnalysisPreferences1Click(TAlignForm& w, QObject* sender = nullptr);
void ViewColorTableFile1Click(TAlignForm& w, QObject* sender = nullptr);
void ViewCodonFile1Click(TAlignForm& w, QObject* sender = nullptr);
void ViewRestrictionEnzymeTable1Click(TAlignForm& w, QObject* sender = nullptr);

void GraphicPrintofAlignment1Click(TAlignForm& w, QObject* sender) {
  if (w.isSplitPartner && w.splitMain) {
    GraphicPrintofAlignment1Click(*w.splitMain, sender);
    return;
  }
  // With no row selected the command takes all of them. The selection is really changed, in both
  // panes, and stays that way afterwards.
  bool any = false;
  for (int i = 0; i < w.doc.seqCount() && !any; ++i) any = w.doc[i].selected;
  if (!any) {
    for (int i = 0; i < w.doc.seqCount(); ++i) w.doc[i].selected = true;
    w.RepaintSequences();
    if (w.hasSplitPartner && w.splitPartnerPane) {
      for (int i = 0; i < w.splitPartnerPane->doc.seqCount(); ++i) w.splitPartnerPane->doc[i].selected = true;
      w.splitPartnerPane->RepaintSequences();
    }
  }
  if (const auto& view = TAlignForm::windowHooks().graphicView) view(w);
}

// Switches the examiner on or off, taking MILabel's hidden state as the current state. Each pane
// flips its own state, so two panes agree afterwards only if they agreed before.
void MIExamClick(TAlignForm& w, QObject* sender) {
  if (w.initializing) return;
  // A pane passed as its own sender marks a forwarded call. A click in the partner goes to the
  // main pane, which switches itself and calls the partner with the partner as sender; this test
  // then lets it switch instead of sending the call back without end.
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    MIExamClick(*w.splitMain, w.splitMain);
    return;
  }
  static const char* const kExaminer[] = {"xLab", "xValue", "yValue", "yLab", "MICalc", "maskNums"};
  if (!w.MILabel->isHidden()) {
    w.MILabel->hide();
    for (const char* n : kExaminer) w.control(n)->hide();
    w.setItemChecked("MIExam", false);
    w.setButtonDown("MIButton", false);
    w.doc.showSequenceCount();
    w.numSeqsLabel->show();
  } else {
    w.MILabel->show();
    for (const char* n : kExaminer) w.control(n)->show();
    w.setItemChecked("MIExam", true);
    w.setButtonDown("MIButton", true);
    w.numSeqsLabel->hide();
    // The examiner and the translation-toggle controls share the control bar.
    w.ignoreCheck->hide();
    w.toggleLabel->hide();
    w.forceCheck->hide();
    w.setItemChecked("TranslationToggleControl1", false);
  }
  w.autoSaveOptions();
  if (w.hasSplitPartner && w.splitPartnerPane) MIExamClick(*w.splitPartnerPane, w.splitPartnerPane);
}

void maskNumsClick(TAlignForm& w, QObject*) {
  if (w.initializing) return;
  // The check box keeps no focus: typed keys go on to the key-capture box.
  QWidget* mask = w.control("maskNums");
  if (mask && mask->isVisible()) mask->clearFocus();
  if (w.Edit1 && w.Edit1->isVisible()) w.Edit1->setFocus();
}

// Runs whenever the text cursor moves in the box, by typing and arrow keys as well as by mouse.
// The number in the box is not read here.
void xValueClick(TAlignForm& w, QObject*) { w.doc.cursorPlaced = false; }

void yValueClick(TAlignForm& w, QObject*) { w.doc.cursorPlaced = false; }

void AnalysisPreferences1Click(TAlignForm& w, QObject*) {
  if (w.mainWindow) w.mainWindow->preferences();
}

void ViewColorTableFile1Click(TAlignForm& w, QObject*) {
  if (w.mainWindow) w.mainWindow->viewColorTable();
}

void ViewCodonFile1Click(TAlignForm& w, QObject*) {
  if (w.mainWindow) w.mainWindow->viewCodonTable();
}

void ViewRestrictionEnzymeTable1Click(TAlignForm& w, QObject*) {
  if (w.mainWindow) w.mainWindow->viewEnzymeFile();
}

}  // namespace

// One set of hooks serves all windows. The returned reference is writable, and that is how a
// subsystem installs its function.
alignform::WindowCommands::WindowHooks& alignform::WindowCommands::windowHooks() {
  static WindowHooks hooks;
  return hooks;
}

// Menu items, the examiner button and the mask box may be missing and are then skipped; the two
// column boxes must exist before this runs.
void alignform::WindowCommands::wireWindowCommands() {
  auto& w = alignform::formOf(this);
  // The commands are inherited, so &TAlignForm::FileExitClick has the type of a pointer to a
  // WindowCommands member and fits this parameter. Handlers run this way get a null sender.
  auto wire = [&w = w](const char* name, void (WindowCommands::*handler)(QObject*)) {
    if (QAction* a = w.item(name)) plat::setHandler(a, [&w = w, handler] { (w.*handler)(nullptr); });
  };
  auto wireLocal = [&w = w](const char* name, std::function<void()> run) {
    if (QAction* a = w.item(name)) plat::setHandler(a, std::move(run));
  };
  wire("FileExitItem", &TAlignForm::FileExitClick);
  wire("Print1", &TAlignForm::Print1Click);
  wireLocal("MIExam", [&w = w] { MIExamClick(w, nullptr); });
  if (QAction* a = w.item("MIExam")) a->setCheckable(true);
  wireLocal("AnalysisPreferences1", [&w = w] { AnalysisPreferences1Click(w, nullptr); });
  wire("ColorTable1", &TAlignForm::ColorTable1Click);
  wire("CodonTable1", &TAlignForm::CodonTable1Click);
  wireLocal("ViewColorTableFile1", [&w = w] { ViewColorTableFile1Click(w, nullptr); });
  wireLocal("ViewCodonFile1", [&w = w] { ViewCodonFile1Click(w, nullptr); });
  wireLocal("ViewRestrictionEnzymeTable1", [&w = w] { ViewRestrictionEnzymeTable1Click(w, nullptr); });
  // The hook is tested here once, at wiring time, and looked up again at each click.
  if (windowHooks().graphicView)
    wireLocal("GraphicPrintofAlignment1", [&w = w] { GraphicPrintofAlignment1Click(w, nullptr); });
  if (QToolButton* b = w.button("MIButton")) {
    b->setEnabled(true);
    // Naming the window as context object makes Qt drop the connection when the window is
    // destroyed, so the captured reference is not used after that.
    QObject::connect(b, &QToolButton::clicked, &w, [&w = w] { plat::guard([&w = w] { MIExamClick(w); }); });
  }
  if (auto* c = static_cast<QCheckBox*>(w.control("maskNums"))) {
    c->setEnabled(true);
    QObject::connect(c, &QCheckBox::clicked, &w, [&w = w] { plat::guard([&w = w] { maskNumsClick(w); }); });
  }
  for (const char* n : {"xValue", "yValue"}) {
    auto* e = static_cast<QLineEdit*>(w.control(n));
    // The column boxes become usable here, together with their handlers.
    e->setEnabled(true);
    // Clicking into a column box must not place the edit cursor while the user types.
    const bool x = std::string(n) == "xValue";
    QObject::connect(e, &QLineEdit::cursorPositionChanged, &w, [&w = w, x] { x ? xValueClick(w) : yValueClick(w); });
  }
}

// ---- Close and print -------------------------------------------------------------------

void alignform::WindowCommands::FileExitClick(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->closeForm();
    return;
  }
  w.closeForm();
}

void alignform::WindowCommands::Print1Click(QObject*) {
  auto& w = alignform::formOf(this);
  plat::Printer& printer = plat::Printer::get();
  {
    // The folder hint lives for this block only, so it ends once the print dialog is answered.
    // Cancelling leaves before the window is grabbed.
    const plat::DocumentFolderHint beside(w.doc.fileName);
    if (!printer.choose(&w)) return;
  }
  // The window's image as the user sees it, at the size it has on screen, reduced to fit the page.
  const QImage image = w.grab().toImage();
  plat::BusyCursor busy;
  // The screen's resolution goes along because the image has pixels but the page needs a physical
  // size: 960 pixels at 96 dots per inch are 10 inches wide.
  printer.printImage(image, plat::toDocText(w.windowTitle()), w.logicalDpiX());
}

// ---- Graphic view ------------------------------------------------------------------------

// ---- Mutual-information examiner -------------------------------------------------------------

// ---- The main frame's commands -------------------------------------------------------------

void alignform::WindowCommands::ColorTable1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->ColorTable1Click(sender);
    return;
  }
  if (w.mainWindow) w.mainWindow->editColorTable();
  // The button is released only after the color table call has returned. The partner pane is then
  // told separately to apply its view settings again.
  w.setButtonDown("colorButton", false);
  if (w.hasSplitPartner && w.splitPartnerPane) w.splitPartnerPane->ApplyViewSettings();
}

void alignform::WindowCommands::CodonTable1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (!w.mainWindow) return;
  w.mainWindow->selectCodonTable();
  // Every alignment window reads the table again at its next translation.
  if (QWidget* frame = w.mainWindow->frameWidget())
    for (TAlignForm* form : frame->findChildren<TAlignForm*>()) form->translationSettingsLoaded = false;
  // The search above covers the frame's descendants at any depth; this window is reset by itself
  // in case it is not one of them. The flags are cleared whatever selectCodonTable did, at the
  // cost of one more read at most.
  w.translationSettingsLoaded = false;
}

