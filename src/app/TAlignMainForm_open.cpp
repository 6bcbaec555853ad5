// Opening files: the registry of alignment windows, "&New Alignment", opening by
// content, "&Open...", "Open As &Text" and the readseq conversion.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/readseqexport.h"
#include "app/TAlignMainForm.h"
#include "app/textwindow.h"
#include "app/TfilterDialog.h"
#include "app/documentfolder.h"
#include "documents/filekind.h"
#include "documents/import.h"
#include "documents/newick.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"
#include "external/accessory.h"
#include "external/accsetup.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/process.h"
#include "platform/richtext.h"
#include "platform/startfolder.h"
#include "platform/tempfile.h"
#include "platform/forms.h"
#include "platform/text.h"
#include "settings/prefkeys.h"
#include "treeview/TtreeForm.h"

#include "documents/genbank.h"
#include "documents/projectfile.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr const char* kIni = "Velmora.ini";
// Commands pass this name for a temporary file of the current folder.
constexpr const char* kImportedName = "~temp.~~~";

const char* const kOpenFilter =
    "Contig Alignment Files (*.caf)|*.caf|"
    "GenBank Files (*.gbk, *.gen, *.gb, *.gnk)|*.gbk; *.gen; *.gb; *.gnk|"
    "Fasta Files (*.fas, *.fasta, *.fa, *.fst, *.fsa)|*.fas; *.fasta; *.fa; *.fst; *.fsa|"
    "NBRF/PIR Files (*.pir, *.nbr)|*.pir; *.nbr|"
    "Phylip Files (*.phy)|*.phy|"
    "Text files (*.txt*, *.rtf)|*.txt*; *.rtf|"
    "Plasmid Files (*.pmd)|*.pmd|"
    "Tervala Project (*.tvl)|*.tvl|"
    "Clustal Files (*.aln)|*.aln|"
    "ABI Files (*.abi, *.ab1)|*.abi;*.ab1|"
    "GCG Files (*.gcg)|*.gcg|"
    // Added after the first eleven so a stored filter index keeps its meaning.
    "MSF Files (*.msf)|*.msf|"
    "Nexus Files (*.nex, *.nxs)|*.nex;*.nxs|"
    "SCF Trace Files (*.scf)|*.scf|"
    "Sequence/Alignment files|*.fas;*.fasta;*.fa;*.fst;*.fsa;*.gb;*.gbk;*.gen;*.gnk;*.pir;*.nbr;*.phy;*.tvl;*.abi;"
    "*.aln;*.ab1;*.gcg;*.msf;*.nex;*.nxs;*.scf;*.caf;*.ace|"
    "All Files (*.*)|*.*";

const char* const kTooManyDocuments =
    "Error:  Too many documents open.\nYou can have a maximum of 50 open documents\n"
    "Close at least one window, then try again";
const char* const kClosedWhileLoading = "User intervention:  Window closed while loading file.";

bool pathLabel(const std::string& label) { return label == "Tervala" || label == "Clustal" || label == "raw"; }

}  // namespace

void TAlignMainForm::wireOpenCommands() {
  wire("FileNew", &TAlignMainForm::FileNewClick);
  wire("FileOpen", &TAlignMainForm::FileOpenClick);
  wire("OpenAs1", &TAlignMainForm::OpenAs1Click);
  for (const char* name : {"OpenButton", "SpeedButton1"})
    if (auto* a = speedBar()->findChild<QAction*>(name)) a->setEnabled(true);
}

// ---- Registry --------------------------------------------------------------------

TAlignForm* TAlignMainForm::alignWindow(int slot) const {
  if (slot < 0 || slot >= kSlots || !slotUsed[size_t(slot)]) return nullptr;
  return dynamic_cast<TAlignForm*>(alignWindows[size_t(slot)]);
}

int TAlignMainForm::NewAlignmentWindow(std::string_view data, const std::string& label, int code, std::string title,
                                       const std::string& readPath) {
  // 1. Untitled naming: every open window whose name begins "Untitled" counts. A name that
  // an open window has already (a window before it was closed) goes on to the next number
  // that none has, so that every question and the Window list tell the windows apart; a
  // caller's plain "Untitled" is numbered so too.
  if (title.empty() || title == "Untitled") {
    int n = 0;
    for (int k = 0; k < kSlots; ++k)
      if (TAlignForm* w = alignWindow(k); w && w->doc.fileName.compare(0, 8, "Untitled") == 0) ++n;
    const auto named = [](int i) { return i == 0 ? std::string("Untitled") : "Untitled" + std::to_string(i); };
    const auto taken = [this](const std::string& name) {
      for (int k = 0; k < kSlots; ++k)
        if (TAlignForm* w = alignWindow(k); w && w->doc.fileName == name) return true;
      return plat::captionTaken(nullptr, plat::fromDocText(name));
    };
    while (taken(named(n))) ++n;
    title = named(n);
  }
  // 2, 3.
  for (int k = 0; k < kSlots; ++k)
    if (!slotUsed[size_t(k)]) alignWindows[size_t(k)] = nullptr;
  int k = 0;
  while (k < kSlots && slotUsed[size_t(k)]) ++k;
  if (k == kSlots) return -1;

  // 4. MDI children show as they are made, so the user can close one while it reads.
  auto* w = new TAlignForm(this, k, this);
  QPointer<TAlignForm> alive(w);
  alignWindows[size_t(k)] = w;
  slotAlive[size_t(k)] = 1;
  slotUsed[size_t(k)] = 1;
  w->setWindowTitle(plat::fromDocText(title));
  QMdiSubWindow* sub = addChild(w);
  if (w->openMaximized) sub->showMaximized();
  else sub->show();
  // 5.
  if (w->showControlBars && w->Edit1) w->Edit1->setFocus();
  // 6.
  ++openWindowCount;
  w->doc.fileName = title;
  w->FormResize();

  auto finish = [&] {
    // 9. The shading modes whose buttons the view defaults put down.
    if (w->buttonDown("backColorButton")) w->Inversebackgroundcolored1Click();
    if (w->buttonDown("backAlignButton")) w->StrengthofAlignmetInverse1Click();
    if (w->buttonDown("alignButton")) w->StrengthofAlignment1Click();
    // 10.
    w->show();
    if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      s->raise();
      mdiArea()->setActiveSubWindow(s);
    }
    w->FormResize();
  };

  // 7.
  if (label != "0") {
    w->setWindowTitle(plat::fromDocText(title));
    w->doc.fileName = title;
    const std::string path = readPath.empty() ? title : readPath;
    try {
      w->OpenByFormat(pathLabel(label) ? std::string_view(path) : data, label, code);
    } catch (const docs::FileChanged&) {
      // Nothing of a file that changed under the read stays: the window goes unasked.
      if (alive && slotAlive[size_t(k)]) {
        w->doc.loading = false;
        w->doc.modified = false;
        w->closeForm();
      }
      throw;
    } catch (...) {
      // The records read so far stay: show the window before the error goes on.
      if (alive && slotAlive[size_t(k)]) finish();
      throw;
    }
  }
  // 8.
  if (!alive || !slotAlive[size_t(k)]) return -5;
  finish();
  return k;
}

void TAlignMainForm::releaseSlot(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slotUsed[size_t(slot)] = 0;
  --openWindowCount;
  MarkWindowSlotClosed(slot);
}

void TAlignMainForm::FileNewClick(QObject*) {
  if (NewAlignmentWindow({}, "0", 0, "") == -1)
    plat::showMessage(
        "Error:  Too many alignment documents open.\nYou can have a maximum of 50 open alignment windows\n"
        "Close at least one alignment window, then try again\n(only alignment windiws are limited)");
}

void TAlignMainForm::startAccessory(const std::string& name, QWidget* source) {
  external::startAccessoryApplication(programDir, source, name, this);
}

void TAlignMainForm::accessorySetup(QWidget* owner) {
  external::AccSetup s;
  s.owner = owner;
  s.mainFrame = this;
  s.programDir = programDir;
  s.versionText = versionText;
  s.openUrl = [this](const std::string& address) { LaunchBrowser(address); };
  external::runAccessorySetup(s);
}

void TAlignMainForm::openOutputAsAlignment(const std::string& path, const std::string& caption) {
  int slot = -1;
  for (int s = 0; s < kSlots && slot < 0; ++s)
    if (!slotUsed[size_t(s)]) slot = s;
  OpenFileByContent(path, false, 0);
  // A slot the open left free gets no caption.
  if (slot >= 0 && slotUsed[size_t(slot)]) SetAlignmentWindowCaption(slot, caption, 1);
}

void TAlignMainForm::openOutputAsText(const std::string& path, const std::string& caption,
                                      const std::string& documentName) {
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle(plat::fromDocText(caption));
  w->RichEdit1->setPlainTextMode(true);
  w->RichEdit1->loadFromFile(path);
  w->RichEdit1->setWordWrap(false);
  if (QAction* a = w->item("WordWrap1")) a->setText("Word Wrap");
  w->RichEdit1->setModified(true);
  w->fileName = documentName;
}

void TAlignMainForm::showDocumentation(const std::string& path, const std::string& caption) {
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle(plat::fromDocText(caption));
  w->RichEdit1->loadFromFile(path);
  w->RichEdit1->setModified(false);
}

// ---- Opening by content ------------------------------------------------------------

void TAlignMainForm::OpenFileByContent(const std::string& fileName, bool intoExisting, int slot) {
  openByContent(fileName, intoExisting, slot, false);
}

void TAlignMainForm::openByContent(const std::string& givenName, bool intoExisting, int slot, bool imported) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The import stand-in is known by its name wherever it lies.
  const bool importName = plat::fileNameOf(givenName) == kImportedName;
  // A document knows its file by its whole path, whatever the working folder is later: a name
  // given relative to it (on the command line) would start Save As in the wrong folder and
  // stand in the recent files beside its own absolute form.
  const std::string fileName = plat::absolutePath(givenName);
  // A temporary file of the program's own goes when its command ends: it opens as an
  // imported document, untitled, and never names a window or a recent file.
  if (plat::isTemporaryFile(fileName)) imported = true;
  // 0. Only a file that is there and readable is opened; a folder, a FIFO or a file the user
  // may not read is named with the reason (a FIFO would hold the windows up waiting).
  if (const std::string why = plat::unreadableReason(fileName); !why.empty()) {
    plat::showMessage(why);
    return;
  }
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    plat::showMessage("File not found");
    return;
  }
  const uint64_t L = fs::file_size(fs::path(fileName), ec);
  std::string head(std::min<uint64_t>(L, docs::kHeaderBytes), '\0');
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(size_t(in.gcount()));
  in.close();
  if (!imported && !importName) plat::noteFileUsed(fileName);

  docs::FileKind kind = docs::detectHeaderKind(head, L);
  docs::PhylipFit phylip;
  std::unique_ptr<docs::MappedFile> mapped;
  std::string_view text;
  if (kind == docs::FileKind::Unknown) {
    mapped = std::make_unique<docs::MappedFile>(fileName);
    if (!mapped->ok()) {
      plat::showMessage("File not found");
      return;
    }
    text = mapped->text();
    kind = docs::detectTextKind(text, &phylip);
    // The tests read the whole file: one cut short meanwhile read as zeros.
    mapped->throwIfChanged();
  }

  using K = docs::FileKind;
  switch (kind) {
    case K::AbiTrace:
    case K::ScfTrace:
      openTrace(fileName, kind == K::ScfTrace, intoExisting, slot);
      return;
    case K::Contig:
    case K::Ace:
      // The readers take the file through a window of their own: the mapping's pages go first.
      mapped.reset();
      openContigWindow(fileName, kind == K::Ace);
      return;
    case K::MatrixTable:
      openMatrixTable(fileName, "Matrix Plotter: opened from Velmora Main Window");
      return;
    case K::Plasmid:
      // A plasmid map window of its own, outside the alignment-window registry.
      openPlasmidFile(fileName);
      return;
    case K::Tree:
      openTreeFile(fileName, text);
      return;
    case K::Phylip3:
    case K::Phylip4:
      // Either reader would take residues for names here and fill the rows up: refused.
      if (phylip.refused()) {
        plat::showMessage(fileName + "\nis not a PHYLIP file that can be read: its first line counts " +
                          std::to_string(phylip.count) + " sequences of " + std::to_string(phylip.length) +
                          " sites, and neither the sequential nor the interleaved layout gives them.");
        return;
      }
      break;
    case K::Raw:
      // An empty or blank file passes the raw test, and its one record without residues
      // would be written back later as a sequence the file never held.
      if (std::none_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; })) {
        plat::showMessage(imported || importName ? std::string("The imported text is empty: there is nothing to open.")
                                                 : fileName + "\nis empty: there is nothing to open.");
        return;
      }
      break;
    case K::Unknown:
      mapped.reset();
      // What is not text neither converts nor shows: refused before the question.
      if (const std::string why = textwin::refusal(fileName, textwin::kZeroBytes | textwin::kLineEnds); !why.empty()) {
        plat::showMessage(why);
        return;
      }
      // 15. The readseq offer, unless the open dialog was last set to Phylip files; a
      // converted file that is still unknown is not offered again.
      if (!imported && openFilterIndex != 5 && convertThroughReadseq(fileName, intoExisting, slot)) return;
      // 16.
      if (TMainForm* w = openAsTextWindow(fileName, imported || importName ? "imported file" : fileName))
        w->RichEdit1->setModified(imported);  // a temporary file's text is on disk nowhere else
      return;
    default:
      break;
  }

  const std::string label = docs::formatLabel(kind);
  int code = docs::formatCodeOf(kind);
  if (mapped == nullptr && !pathLabel(label)) {
    mapped = std::make_unique<docs::MappedFile>(fileName);
    text = mapped->text();
  }

  if (intoExisting) {
    if (TAlignForm* w = alignWindow(slot)) docs::readIntoDocument(w->doc, kind, fileName, text);
    return;
  }

  // A temporary file opens as an imported document: untitled or "imported file", code 0,
  // so Save asks for a name instead of writing into the temporary file.
  std::string title = fileName;
  if (imported) {
    title.clear();
    code = docs::FormatNone;
  } else if (importName) {
    title = "imported file";
    code = docs::FormatNone;
  }
  const int r = NewAlignmentWindow(text, label, code, title, fileName);
  // A file taken for GenBank by its words may still hold no entry the reader finds a
  // sequence in: said, and no empty window is left behind.
  if (TAlignForm* w = r >= 0 && kind == K::GenBank ? alignWindow(r) : nullptr; w && w->doc.seqCount() == 0) {
    w->doc.modified = false;
    w->closeForm();
    plat::showMessage((imported || importName ? std::string("The imported text ") : fileName + "\n") +
                      "holds no sequence: no GenBank entry in it has an ORIGIN section. There is nothing to open.");
    return;
  }
  // An import's document exists nowhere on disk until the user saves it.
  if (TAlignForm* w = imported || importName ? alignWindow(r) : nullptr) w->doc.modified = true;
  if (r == -1) plat::showMessage(kTooManyDocuments);
  else if (r == -5) plat::showMessage(kClosedWhileLoading);  // every long reader can be stopped
}

bool TAlignMainForm::convertThroughReadseq(const std::string& fileName, bool intoExisting, int slot) {
  TfilterDialog dlg(this);
  dlg.mainWindow = this;
  dlg.programFolder = programDir;
  dlg.showModal();
  if (!dlg.importChosen) return false;

  const std::string readseq = plat::locateProgram("readseq.exe", programDir);
  // The conversion goes to a folder of its own, so one started meanwhile never takes it.
  auto out = std::make_shared<plat::PrivateTempFile>(tempDir, "~temp.tmp");
  if (readseq.empty() || !out->ok()) {
    plat::showMessage("Unknown file format");
    return false;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  // Full paths as separate arguments; an absolute input path cannot pass for an option.
  const std::string input = fs::absolute(fs::path(fileName), ec).string();
  // The windows stay usable meanwhile; a file read into a window goes to that window, if
  // it is still there.
  QPointer<TAlignForm> target(intoExisting ? alignWindow(slot) : nullptr);
  plat::runWaiting(
      {readseq, {"-a", "-f2", input, "-o" + out->path()}, "", true}, "readseq",
      [this, out, fileName, intoExisting, target](const plat::ProcessResult& res) {
        const std::string& P = out->path();
        const std::string textName = plat::fileNameOf(fileName) == kImportedName ? "imported file" : fileName;
        if (res.cancelled) return;  // ended on purpose: nothing to open or say
        // A failed run may leave half a file: only a run that ended well is read.
        const readseqexport::Conversion c = readseqexport::judge(res, P, 3);
        if (c.converted) {
          if (intoExisting && !target) return;  // the window closed meanwhile
          openByContent(P, intoExisting, intoExisting ? target->slotIndex : 0, true);
          return;
        }
        plat::showMessage("Unknown file format" + (c.reason.empty() ? std::string() : "\n" + c.reason));
        openAsTextWindow(fileName, textName);
      },
      intoExisting ? static_cast<QWidget*>(target.data()) : nullptr);
  return true;
}

TMainForm* TAlignMainForm::openAsTextWindow(const std::string& fileName, const std::string& name) {
  if (const std::string why = textwin::refusal(fileName); !why.empty()) {
    plat::showMessage(why);
    return nullptr;
  }
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle(plat::fromDocText("Text File: " + name));
  w->RichEdit1->loadFromFile(fileName);
  if (childWindows().size() == 1)
    if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) s->showMaximized();
  w->fileName = name;
  w->RichEdit1->setModified(false);
  w->FormResize();
  return w;
}

// ---- Menu commands -----------------------------------------------------------------

void TAlignMainForm::FileOpenClick(QObject*) {
  plat::FileRequest r;
  {
    plat::IniFile ini(kIni);
    r.filterIndex = settings::openDialogFilter(ini);
    // Beside the active window's document, else beside the last file used; the folder of
    // the last Open serves a run that has used none yet.
    r.initialDir = documentFolderOf(activeChild());
    if (r.initialDir.empty()) r.initialDir = plat::lastUsedFolder();
    if (r.initialDir.empty()) r.initialDir = settings::dialogFolder(ini, settings::keys::OpenFileDirectory);
  }
  openFilterIndex = r.filterIndex;
  r.title = "Open File ...";
  r.filter = kOpenFilter;
  r.multiSelect = true;
  plat::FileAnswer a = plat::dialogs().openFile(r);
  if (a.files.empty()) return;
  openFilterIndex = a.filterIndex;
  {
    plat::BusyCursor busy;
    for (const std::string& f : a.files) plat::guard([&] { OpenFileByContent(f, false, 0); });
  }
  // The dialog leaves the process in the folder of the chosen files.
  plat::IniFile ini(kIni);
  settings::write(ini, settings::keys::OpenFileFilter, a.filterIndex);
  settings::write(ini, settings::keys::OpenFileDirectory, plat::folderOf(a.files.front()));
}

void TAlignMainForm::OpenAs1Click(QObject*) {
  plat::FileRequest r;
  r.title = "Open As Text";
  r.filter = "Open as Text|*.*";
  r.initialDir = documentFolderOf(activeChild());
  plat::FileAnswer a = plat::dialogs().openFile(r);
  if (!a.files.empty()) OpenAsText(a.files.front());
}

TMainForm* TAlignMainForm::OpenAsText(const std::string& fileName) {
  if (const std::string why = plat::unreadableReason(fileName); !why.empty()) {
    plat::showMessage(why);
    return nullptr;
  }
  // Shown whatever its bytes are, as long as that ends: a small binary file shows, a huge
  // one or one without line ends does not.
  if (const std::string why = textwin::refusal(fileName, textwin::kLineEnds | textwin::kSize); !why.empty()) {
    plat::showMessage(why);
    return nullptr;
  }
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle(plat::fromDocText("Text: " + fileName));
  w->RichEdit1->loadFromFile(fileName);
  w->RichEdit1->setModified(false);
  // Any file may be shown as text, so Save asks for a name, offering the file shown (a
  // temporary result of the program's is no place to keep a text).
  if (!plat::isTemporaryFile(fileName)) w->SaveDialog.fileName = fileName;
  if (childWindows().size() == 1)
    if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) s->showMaximized();
  w->FormResize();
  return w;
}

// A tree file opens in a tree window; one that does not read leaves no window behind.
void TAlignMainForm::openTreeFile(const std::string& fileName, std::string_view text) {
  // Copied first: a file that changed meanwhile is known before any window or message.
  const std::string bytes(text);
  docs::throwIfChanged(text);
  auto* w = new TtreeForm(this);
  if (w->ReadTreeText(fileName, bytes) != 1) w->Close1Click();
}
