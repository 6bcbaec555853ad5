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

TAlignForm::WindowHooks& TAlignForm::windowHooks() {
  static WindowHooks hooks;
  return hooks;
}

void TAlignForm::wireWindowCommands() {
  auto wire = [this](const char* name, void (TAlignForm::*handler)(QObject*)) {
    if (QAction* a = item(name)) plat::setHandler(a, [this, handler] { (this->*handler)(nullptr); });
  };
  wire("FileExitItem", &TAlignForm::FileExitClick);
  wire("Print1", &TAlignForm::Print1Click);
  wire("MIExam", &TAlignForm::MIExamClick);
  if (QAction* a = item("MIExam")) a->setCheckable(true);
  wire("AnalysisPreferences1", &TAlignForm::AnalysisPreferences1Click);
  wire("ColorTable1", &TAlignForm::ColorTable1Click);
  wire("CodonTable1", &TAlignForm::CodonTable1Click);
  wire("ViewColorTableFile1", &TAlignForm::ViewColorTableFile1Click);
  wire("ViewCodonFile1", &TAlignForm::ViewCodonFile1Click);
  wire("ViewRestrictionEnzymeTable1", &TAlignForm::ViewRestrictionEnzymeTable1Click);
  if (windowHooks().graphicView) wire("GraphicPrintofAlignment1", &TAlignForm::GraphicPrintofAlignment1Click);
  if (QToolButton* b = button("MIButton")) {
    b->setEnabled(true);
    connect(b, &QToolButton::clicked, this, [this] { plat::guard([this] { MIExamClick(); }); });
  }
  if (auto* c = static_cast<QCheckBox*>(control("maskNums"))) {
    c->setEnabled(true);
    connect(c, &QCheckBox::clicked, this, [this] { plat::guard([this] { maskNumsClick(); }); });
  }
  for (const char* n : {"xValue", "yValue"}) {
    auto* e = static_cast<QLineEdit*>(control(n));
    e->setEnabled(true);
    // Clicking into a column box must not place the edit cursor while the user types.
    const bool x = std::string(n) == "xValue";
    connect(e, &QLineEdit::cursorPositionChanged, this, [this, x] { x ? xValueClick() : yValueClick(); });
  }
}

// ---- Close and print -------------------------------------------------------------------

void TAlignForm::FileExitClick(QObject*) {
  if (isSplitPartner && splitMain) {
    splitMain->closeForm();
    return;
  }
  closeForm();
}

void TAlignForm::Print1Click(QObject*) {
  plat::Printer& printer = plat::Printer::get();
  {
    const plat::DocumentFolderHint beside(doc.fileName);
    if (!printer.choose(this)) return;
  }
  // The window's image as the user sees it, at the size it has on screen, reduced to fit the page.
  const QImage image = grab().toImage();
  plat::BusyCursor busy;
  printer.printImage(image, plat::toDocText(windowTitle()), logicalDpiX());
}

// ---- Graphic view ------------------------------------------------------------------------

void TAlignForm::GraphicPrintofAlignment1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->GraphicPrintofAlignment1Click(sender);
    return;
  }
  bool any = false;
  for (int i = 0; i < doc.seqCount() && !any; ++i) any = doc[i].selected;
  if (!any) {
    for (int i = 0; i < doc.seqCount(); ++i) doc[i].selected = true;
    RepaintSequences();
    if (hasSplitPartner && splitPartnerPane) {
      for (int i = 0; i < splitPartnerPane->doc.seqCount(); ++i) splitPartnerPane->doc[i].selected = true;
      splitPartnerPane->RepaintSequences();
    }
  }
  if (const auto& view = windowHooks().graphicView) view(*this);
}

// ---- Mutual-information examiner -------------------------------------------------------------

void TAlignForm::MIExamClick(QObject* sender) {
  if (initializing) return;
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->MIExamClick(splitMain);
    return;
  }
  static const char* const kExaminer[] = {"xLab", "xValue", "yValue", "yLab", "MICalc", "maskNums"};
  if (!MILabel->isHidden()) {
    MILabel->hide();
    for (const char* n : kExaminer) control(n)->hide();
    setItemChecked("MIExam", false);
    setButtonDown("MIButton", false);
    doc.showSequenceCount();
    numSeqsLabel->show();
  } else {
    MILabel->show();
    for (const char* n : kExaminer) control(n)->show();
    setItemChecked("MIExam", true);
    setButtonDown("MIButton", true);
    numSeqsLabel->hide();
    // The examiner and the translation-toggle controls share the control bar.
    ignoreCheck->hide();
    toggleLabel->hide();
    forceCheck->hide();
    setItemChecked("TranslationToggleControl1", false);
  }
  autoSaveOptions();
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->MIExamClick(splitPartnerPane);
}

void TAlignForm::maskNumsClick(QObject*) {
  if (initializing) return;
  // The check box keeps no focus: typed keys go on to the key-capture box.
  QWidget* mask = control("maskNums");
  if (mask && mask->isVisible()) mask->clearFocus();
  if (Edit1 && Edit1->isVisible()) Edit1->setFocus();
}

void TAlignForm::xValueClick(QObject*) { doc.cursorPlaced = false; }
void TAlignForm::yValueClick(QObject*) { doc.cursorPlaced = false; }

// ---- The main frame's commands -------------------------------------------------------------

void TAlignForm::AnalysisPreferences1Click(QObject*) {
  if (mainWindow) mainWindow->preferences();
}

void TAlignForm::ColorTable1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->ColorTable1Click(sender);
    return;
  }
  if (mainWindow) mainWindow->editColorTable();
  setButtonDown("colorButton", false);
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->ApplyViewSettings();
}

void TAlignForm::CodonTable1Click(QObject*) {
  if (!mainWindow) return;
  mainWindow->selectCodonTable();
  // Every alignment window reads the table again at its next translation.
  if (QWidget* frame = mainWindow->frameWidget())
    for (TAlignForm* w : frame->findChildren<TAlignForm*>()) w->translationSettingsLoaded = false;
  translationSettingsLoaded = false;
}

void TAlignForm::ViewColorTableFile1Click(QObject*) {
  if (mainWindow) mainWindow->viewColorTable();
}

void TAlignForm::ViewCodonFile1Click(QObject*) {
  if (mainWindow) mainWindow->viewCodonTable();
}

void TAlignForm::ViewRestrictionEnzymeTable1Click(QObject*) {
  if (mainWindow) mainWindow->viewEnzymeFile();
}
