// Trace files opened by content, the shared trace window, and what the trace window
// needs of the frame.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "app/TAlignMainForm.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "traces/TABIForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const char* const kTooManyForTrace =
    "Unable to open a new sequence window.\nYou can have a maximum of 50 open alignment windows\n"
    "Close at least one alignment window, then try again\n(only alignment windiws are limited)";

// The frame as trace windows see it; one per frame, owned by it.
class TraceHostAdapter : public QObject, public traces::TraceHost {
 public:
  explicit TraceHostAdapter(TAlignMainForm* f) : QObject(f), f_(f) { setObjectName(QStringLiteral("traceHost")); }
  void addTraceWindow(QWidget* w) override { f_->addChildWindow(w); }
  int frameClientWidth() const override { return f_->mdiArea()->width(); }
  uint32_t nucleotideColour(unsigned char c) const override {
    return f_->colorTable ? f_->colorTable->colour(docs::ClassNucleotide, c) : 0;
  }
  std::string versionText() const override { return f_->versionText; }
  void setWindowListMenu(QMenu* m) override { f_->setWindowMenu(m ? m : f_->menu("Window1")); }
  void newAlignment() override { f_->FileNewClick(); }
  void openFiles() override { f_->FileOpenClick(); }
  void newFromClipboard() override { f_->NewfromClipboard1Click(); }
  void newText() override { f_->NewText1Click(); }
  void openAsText() override { f_->OpenAs1Click(); }
  void tile() override { f_->Tile1Click(); }
  void cascade() override { f_->Cascade1Click(); }
  void exitProgram() override { f_->close(); }
  void helpContents() override { f_->Contents1Click(); }

 private:
  TAlignMainForm* f_;
};

traces::TraceHost* traceHost(TAlignMainForm* f) {
  if (auto* h = f->findChild<TraceHostAdapter*>(QStringLiteral("traceHost"), Qt::FindDirectChildrenOnly)) return h;
  return new TraceHostAdapter(f);
}

}  // namespace

void TAlignMainForm::ReleaseSharedTraceWindow() {
  if (sharedTraceWindow) delete sharedTraceWindow.data();
  sharedTraceWindow = nullptr;
}

void TAlignMainForm::openTrace(const std::string& fileName, bool scf, bool intoExisting, int slot) {
  TABIForm* w = nullptr;
  bool made = false;
  if (intoExisting) {
    w = qobject_cast<TABIForm*>(sharedTraceWindow.data());
    if (!w) {
      w = new TABIForm(nullptr, traceHost(this));
      sharedTraceWindow = w;
      made = true;
    }
  } else {
    w = new TABIForm(nullptr, traceHost(this));
    made = true;
  }
  // A file the reader refuses adds nothing; a reused window keeps its trace and caption.
  const QString oldCaption = w->windowTitle();
  w->setWindowTitle(plat::fromCp1252((scf ? "SCF Chromatogram: " : "ABI Chromatogram: ") + fileName));
  if (!(scf ? w->ReadScfFile(fileName) : w->ReadAbiFile(fileName))) {
    if (made) delete w;
    else w->setWindowTitle(oldCaption);
    return;
  }
  const std::string title = w->trace.sampleName;
  const std::string residues = w->trace.editableSequence;

  if (intoExisting) {
    if (TAlignForm* a = alignWindow(slot)) a->doc.addSequence(title, residues, "DNA", docs::ClassNucleotide, {}, true);
    return;
  }
  const int k = NewAlignmentWindow({}, "0", 0, "");
  if (k < 0) {
    if (k == -1) plat::showMessage(kTooManyForTrace);
    w->addToFrame();
    return;
  }
  if (TAlignForm* a = alignWindow(k)) {
    a->doc.addSequence(title, residues, "DNA", docs::ClassNucleotide, {}, true);
    a->RepaintSequences();
    // The caption names the trace; the document keeps its untitled name, so Save asks for one.
    a->setWindowTitle(plat::fromCp1252("DNA sequence from " + fileName));
  }
  w->addToFrame();
  QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
  frame->showNormal();
  frame->setGeometry(5, frame->y(), mdiArea()->width() - 20, 222);
  frame->show();
  frame->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) mdiArea()->setActiveSubWindow(sub);
}
