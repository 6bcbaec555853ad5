// Trace files opened by content, the shared trace window, and what the trace window
// needs of the frame.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "app/TAlignMainForm.h"
#include "app/textwindow.h"
#include "platform/dialogs.h"
#include "platform/richtext.h"
#include "platform/text.h"
#include "traces/TABIForm.h"

#include <algorithm>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

const char* const kTooManyForTrace =
    "Unable to open a new sequence window.\nYou can have a maximum of 50 open alignment windows\n"
    "Close at least one alignment window, then try again\n(only alignment windiws are limited)";

// The frame as trace windows see it; one per frame, owned by it. The frame is looked up
// through the meta-object on every call: while the frame is being destroyed its windows may
// still lay out, and then the lookup fails instead of reaching a destroyed frame.
class TraceHostAdapter : public QObject, public traces::TraceHost {
 public:
  explicit TraceHostAdapter(TAlignMainForm* f) : QObject(f) { setObjectName(QStringLiteral("traceHost")); }
  // The shared trace window stands outside the frame's windows; it goes with the frame.
  ~TraceHostAdapter() override { delete shared.data(); }
  QPointer<QWidget> shared;
  void addTraceWindow(QWidget* w) override {
    if (auto* f = frame()) f->addChildWindow(w);
  }
  int frameClientWidth() const override {
    auto* f = frame();
    return f ? f->mdiArea()->width() : 0;
  }
  uint32_t nucleotideColour(unsigned char c) const override {
    auto* f = frame();
    return f && f->colorTable ? f->colorTable->colour(docs::ClassNucleotide, c) : 0;
  }
  std::string versionText() const override {
    auto* f = frame();
    return f ? f->versionText : std::string();
  }
  void newAlignment() override { run(&TAlignMainForm::FileNewClick); }
  void openFiles() override { run(&TAlignMainForm::FileOpenClick); }
  void newFromClipboard() override { run(&TAlignMainForm::NewfromClipboard1Click); }
  void newText() override { run(&TAlignMainForm::NewText1Click); }
  void openAsText() override { run(&TAlignMainForm::OpenAs1Click); }
  void tile() override { run(&TAlignMainForm::Tile1Click); }
  void cascade() override { run(&TAlignMainForm::Cascade1Click); }
  void exitProgram() override {
    if (auto* f = frame()) f->close();
  }
  void helpContents() override { run(&TAlignMainForm::Contents1Click); }
  void batchAbiToScf() override { run(&TAlignMainForm::BatchABItoSCFtracefileconversion1Click); }
  void batchExportTraces() override { run(&TAlignMainForm::BatchExportofRawSequenceTraceData1Click); }
  void showTextReport(const std::vector<std::string>& entries) override {
    auto* f = frame();
    if (!f) return;
    auto* w = new TMainForm(nullptr, f);
    w->RichEdit1->clear();
    // Each entry is a line; its own line breaks (CR LF, LF or CR) start further lines, and
    // one at its end leaves an empty line.
    for (const std::string& e : entries) {
      size_t from = 0;
      for (size_t i = 0; i < e.size(); ++i) {
        if (e[i] != '\r' && e[i] != '\n') continue;
        w->RichEdit1->addLine(std::string_view(e).substr(from, i - from));
        if (e[i] == '\r' && i + 1 < e.size() && e[i + 1] == '\n') ++i;
        from = i + 1;
      }
      w->RichEdit1->addLine(std::string_view(e).substr(from));
    }
    // A fresh report holds nothing to save yet.
    w->RichEdit1->setModified(false);
  }

 private:
  TAlignMainForm* frame() const { return qobject_cast<TAlignMainForm*>(parent()); }
  void run(void (TAlignMainForm::*h)(QObject*)) {
    if (auto* f = frame()) (f->*h)(nullptr);
  }
};

TraceHostAdapter* traceHost(TAlignMainForm* f) {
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
      TraceHostAdapter* host = traceHost(this);
      w = new TABIForm(nullptr, host);
      sharedTraceWindow = w;
      host->shared = w;
      made = true;
    }
  } else {
    w = new TABIForm(nullptr, traceHost(this));
    made = true;
  }
  // A file the reader refuses adds nothing; a reused window keeps its trace and caption.
  const QString oldCaption = w->windowTitle();
  w->setWindowTitle(plat::fromDocText((scf ? "SCF Chromatogram: " : "ABI Chromatogram: ") + fileName));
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
    a->setWindowTitle(plat::fromDocText("DNA sequence from " + fileName));
    a->madeFrom = fileName;
    // Its sequence is the trace file's: closing it untouched loses nothing.
    a->doc.modified = false;
  }
  // The strip runs across the top of the workspace and the alignment window stands in normal
  // size below it: maximised, or wherever a new window would go, it would hide behind the
  // strip with its caption and rows (or take the trace window with it when that one is
  // activated).
  if (TAlignForm* a = alignWindow(k))
    if (auto* sub = qobject_cast<QMdiSubWindow*>(a->parentWidget())) {
      if (sub->isMaximized()) sub->showNormal();
      const QRect area = mdiArea()->viewport()->rect();
      sub->setGeometry(0, 222, area.width(), std::max(100, area.height() - 222));
    }
  w->addToFrame();
  QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
  frame->showNormal();
  frame->setGeometry(5, 0, mdiArea()->width() - 20, 222);
  frame->show();
  frame->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) mdiArea()->setActiveSubWindow(sub);
}
