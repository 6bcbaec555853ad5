/*
 * Runs one read's trace panel: it loads the read's trace and phd files, puts them on a common
 * scrollable axis with the contig row's letters, and turns clicks and keys into edits of the
 * contig. Loading falls back from the stored path to phrap's layout and then to questions to the
 * user, which may rewrite paths across the whole document. Layout has to follow a load, because
 * scroll range, row heights and scale come from the data, and drawing follows layout. Drawing
 * fills two images that the canvas merely copies to the screen, and records where each contig
 * letter landed; selection and editing rely on those records. Scrolling may pass through the
 * summary window to other panels, with a flag that stops the echo.
 */
#include "tracereview/TtracePanelForm.h"

#include "contig/contigdocument.h"
#include "contigimport/aceimport.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/finddialog.h"
#include "platform/plaintext.h"
#include "platform/text.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/readpaths.h"
#include "tracereview/reviewhost.h"
#include "traces/abireader.h"
#include "traces/traceview.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tracereview {

namespace {

constexpr int kTitleBarHeight = 23;

// Opens the file under the name the disk uses, whatever the case of the stored path. Binary mode
// keeps the bytes unchanged, and out is left alone when the file does not open.
bool slurp(const std::string& path, std::string& out) {
  std::ifstream f(lookUpNoCase(path), std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// The folders files were located in during one path update, by kind, newest first. A
// folder found in phrap's layout (phd_dir, chromat_dir) also names its sibling for the
// other kind.
class LocatedFolders {
 public:
  void learn(bool phd, const std::string& file) {
    const std::string folder = folderPart(file);
    if (folder.empty()) return;
    add(phd, folder);
    // The last character, the separator, is cut so that the folder's own name can be compared.
    // Learning /p/phd_dir/ for phd files therefore also adds /p/chromat_dir/ for traces, and the
    // other way round.
    std::string bare = folder.substr(0, folder.size() - 1);
    const std::string name = fileNamePart(bare);
    if (plat::equalsNoCase(name, phd ? ace::kPhrapPhdFolder : ace::kPhrapTraceFolder))
      add(!phd, folderPart(bare) + (phd ? ace::kPhrapTraceFolder : ace::kPhrapPhdFolder) + "/");
  }
  // The stored file's name in one of the folders of its kind, as the disk spells it.
  std::string find(bool phd, const std::string& stored) const {
    const std::string name = fileNamePart(stored);
    for (const std::string& f : folders_[phd ? 1 : 0]) {
      const std::string there = lookUpNoCase(f + name);
      // A folder of the same name does not count, and the first hit wins, so the folder learned
      // last takes precedence.
      if (QFileInfo(QString::fromStdString(there)).isFile()) return there;
    }
    return {};
  }

 private:
  void add(bool phd, const std::string& folder) {
    auto& v = folders_[phd ? 1 : 0];
    // Removing the folder before inserting it moves a known folder to the front instead of listing
    // it twice.
    v.erase(std::remove(v.begin(), v.end(), folder), v.end());
    v.insert(v.begin(), folder);
  }
  std::array<std::vector<std::string>, 2> folders_;
};

// Colours arrive with red in the lowest byte: 0x0000FF is pure red and becomes QColor(255, 0, 0).
// rgbOf swaps the outer bytes for the curve code, so the same value becomes 0xFF0000.
QColor fromWindows(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32_t rgbOf(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

class Canvas : public QWidget {
 public:
  explicit Canvas(TtracePanelForm* p) : QWidget(p), panel(p) {
    // Qt no longer clears the widget before painting, so paintEvent must fill the whole area
    // itself, including what the two images do not cover.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // the crosshair follows the pointer
  }
  TtracePanelForm* panel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.fillRect(rect(), Qt::white);
    if (!panel->stripsImage.isNull()) g.drawImage(0, 0, panel->stripsImage);
    if (!panel->traceImage.isNull()) g.drawImage(0, panel->traceTop(), panel->traceImage);
    // row labels in the left margin, over whatever letters reach into it
    g.fillRect(QRect(0, 0, panel->leftMargin, panel->traceTop()), Qt::white);
    // The raw view has no letter or quality strips, so there are no rows to label.
    if (panel->rawView) return;
    g.setPen(Qt::black);
    QFont f("Times New Roman");
    f.setPixelSize(10);
    g.setFont(f);
    if (panel->showContig) g.drawText(2, panel->contigTop() + panel->stripHeight - 2, "Contig");
    if (panel->showQuality) g.drawText(2, panel->qualityTop() + panel->qualityHeight() - 3, "Qual");
    if (panel->showABI) g.drawText(2, panel->baseTop() + panel->abiRowY + panel->stripHeight - 2, "ABI");
    if (panel->showPhred) g.drawText(2, panel->baseTop() + panel->phredRowY + panel->stripHeight - 2, "Phred");
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) panel->SelectionMouseDown(int(e->position().x()), int(e->position().y()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    panel->SelectionMouseMove(int(e->position().x()), int(e->position().y()));
  }
  void leaveEvent(QEvent*) override { panel->hideCrosshairs(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const int x = int(e->position().x()), y = int(e->position().y());
    if (e->button() == Qt::RightButton) {
      panel->ShowContextMenu(x, y);
      return;
    }
    if (e->button() != Qt::LeftButton) return;
    // The drag is finished before the letter is selected, because selecting redraws the panel and
    // should see the final selection. Only a release in the contig strip picks a letter.
    panel->SelectionMouseUp(x, y);
    if (panel->showContig && y < panel->qualityTop()) panel->SelectContigLetter(x);
  }
};

// A crosshair line: one pixel of every three in blue.
class DottedLine : public QWidget {
 public:
  explicit DottedLine(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.setPen(Qt::blue);
    // The longer side decides the direction, so one class serves both lines: 800 by 1 is drawn
    // across, 1 by 400 downwards.
    const bool across = width() >= height();
    for (int i = 0; i < (across ? width() : height()); i += 3) g.drawPoint(across ? i : 0, across ? 0 : i);
  }
};

}  // namespace

TtracePanelForm::TtracePanelForm(QWidget* owner, ReviewHost* h) : QWidget(owner), host(h) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFocusPolicy(Qt::ClickFocus);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  toolPanel = new QWidget(this);
  toolPanel->setFixedHeight(kTitleBarHeight);
  auto* t = new QHBoxLayout(toolPanel);
  t->setContentsMargins(3, 1, 3, 1);
  QFont tf("Times New Roman");
  tf.setPixelSize(11);
  titleLabel = new QLabel(toolPanel);
  fileLabel = new QLabel(toolPanel);
  for (QLabel* l : {titleLabel, fileLabel}) {
    l->setFont(tf);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    t->addWidget(l);
  }
  t->addWidget(new QLabel("Selected:", toolPanel));
  posLabel = new QLabel("none", toolPanel);
  t->addWidget(posLabel);
  t->addStretch(1);
  v->addWidget(toolPanel);
  canvas = new Canvas(this);
  canvas->installEventFilter(this);
  v->addWidget(canvas, 1);
  horizScroll = new QScrollBar(Qt::Horizontal, this);
  horizScroll->setSingleStep(15);
  horizScroll->setPageStep(150);
  v->addWidget(horizScroll);
  // valueChanged fires for user moves and for setValue alike, so the handler has to tell the two
  // apart through syncEcho.
  connect(horizScroll, &QScrollBar::valueChanged, this, [this] { horizScrollChange(); });
  // Qt emits actionTriggered only for user actions and before valueChanged. The panel is thus made
  // current before horizScrollChange asks whether it is, and scrolling from code does not take
  // over the current panel.
  connect(horizScroll, &QScrollBar::actionTriggered, this, [this] { becomeCurrent(); });
  QFont sf("Times New Roman");
  sf.setPixelSize(13);
  canvas->setFont(sf);
  stripHeight = QFontMetrics(sf).height();

  yTrack = new QSlider(Qt::Vertical, canvas);
  yTrack->setRange(1, 25);
  // The value is set before the signal is connected, so yTrackChange does not run while the panel
  // is still being built; the same holds for xTrack below.
  yTrack->setValue(19);
  yTrack->setInvertedAppearance(true);  // position 1 at the top, as the track bar had it
  yTrack->setToolTip("Vertical Scale");
  yTrack->setFocusPolicy(Qt::NoFocus);  // keys keep reaching the panel
  connect(yTrack, &QSlider::valueChanged, this, [this] { yTrackChange(); });
  xTrack = new QSlider(Qt::Horizontal, toolPanel);
  xTrack->setRange(1, 9);
  xTrack->setValue(5);
  xTrack->setToolTip("Horizontal Scale");
  xTrack->hide();
  connect(xTrack, &QSlider::valueChanged, this, [this] { xTrackChange(); });
  hLine = new DottedLine(canvas);
  vLine = new DottedLine(canvas);
  trackLabel = new QLabel(canvas);
  trackLabel->setAutoFillBackground(true);
  trackLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  trackLabel->hide();
  autoScroll_ = new QTimer(this);
  autoScroll_->setInterval(30);
  connect(autoScroll_, &QTimer::timeout, this, [this] { tickAutoScroll(); });
  FindDialog1 = new plat::FindDialog(this);
  for (QCheckBox* b : FindDialog1->findChildren<QCheckBox*>()) b->hide();
  FindDialog1->setDirectionHidden(true);
  connect(FindDialog1, &plat::FindDialog::find, this, [this] { FindAgain1Click(); });
  buildContextMenu();
}

TtracePanelForm::~TtracePanelForm() = default;

void TtracePanelForm::becomeCurrent() {
  if (summaryWindow) summaryWindow->setCurrentPanel(this);
}

// ---------------------------------------------------------------- reading

std::string TtracePanelForm::besideAce(const std::string& path, bool phd) const {
  // An empty result stands for "no row" as well as "not there"; both readers then go on to ask the
  // user.
  return contigRow ? findInPhrapLayout(path, contigRow->sourceFile, phd) : std::string();
}

// The calls are parsed into a local object and moved into the panel only after each check has
// passed, so a failure leaves the earlier calls in place. The path is tried as stored, then in
// phrap's layout, then through LocatePhdFile, which calls back here with the chosen file.
int TtracePanelForm::ReadPhdFile(const std::string& path) {
  PhdParse p;
  std::string read = path;
  if (!readPhdFile(read, complemented, p)) {
    // Not where stored: phrap's own layout is looked at before the user is asked.
    read = besideAce(path, true);
    // read now names the file that was really opened, so the error message below reports that one
    // and not the stored path.
    if (read.empty() || !readPhdFile(read, complemented, p)) return LocatePhdFile(path);
  }
  if (p.status == PhdParse::NotPhd) return -1;
  if (p.status == PhdParse::BadNumber) {
    // the whole read is refused: the panel keeps its earlier calls, all in step
    plat::messageBox(phdNumberMessage(read, p), "Error", plat::Ok, plat::Icon::Error);
    return -2;
  }
  phred = std::move(p.calls);
  return phred.count();
}

// Uses the same order of attempts as ReadPhdFile. A file that opens but is refused is reported
// without asking for another, and the earlier trace stays because the record is replaced only
// after the check.
void TtracePanelForm::ReadAbiFile(const std::string& stored) {
  std::string bytes;
  std::string path = stored;
  if (!slurp(path, bytes)) {
    path = besideAce(stored, false);
    if (path.empty() || !slurp(path, bytes)) {
      LocateTraceFile(stored);
      return;
    }
  }
  traces::TraceRead r = traces::readAbi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path);
  if (!r.ok) {
    plat::messageBox(traces::refusalMessage(path, r.reason), "Error", plat::Ok, plat::Icon::Error);
    return;
  }
  trace = std::move(r.record);
  // the panel keeps only the channels' own counts: drawing never reads past them
  for (int k = 0; k < 4; ++k) trace.traceCounts[size_t(k)] = uint32_t(trace.traces[size_t(k)].size());
  for (int k = 0; k < 4; ++k) trace.rawCounts[size_t(k)] = uint32_t(trace.rawTraces[size_t(k)].size());
  fileName = path;
  // The letters are kept in display order, while the peak positions in trace stay in file order;
  // DrawPanel reverses the index of the latter to match them.
  abiBases = complemented ? traces::ReverseComplementText(trace.calledSequence) : trace.calledSequence;
  trace.codeSetName = "{A,C,G,T,N}   (ABI 373A)";
  // Layout comes first, since the scroll range, the plot height and the fitted scale all depend on
  // the trace just loaded.
  LayoutStrips();
  DrawPanel();
}

// The locate questions of a missing file; true when the chosen file should be read now.
bool TtracePanelForm::locate(const std::string& path, bool phd) {
  auto cancelLoading = [this] {
    if (summaryWindow) summaryWindow->stopOpening = true;
  };
  // The index is checked here because it is used below to reach into the row's path lists.
  if (!summaryWindow || !contigRow || readIndex < 0 || readIndex >= contigRow->readCount) return false;
  const std::string first = phd ? "Velmora is unable to find a phred .PHD file.\n"
                                : "Velmora is unable to find an ABI trace file.\n";
  const plat::Button b = plat::messageBox(first + "File " + fileNamePart(path) + " was not found on the expected path.\n" +
                                              "(" + folderPart(path) + ")\n" +
                                              "Would you like to browse to locate the file?",
                                          phd ? "PHD File not found" : "ABI File not found",
                                          plat::Yes | plat::No | plat::Cancel, plat::Icon::Question);
  if (b == plat::Cancel) {
    cancelLoading();
    return false;
  }
  if (b != plat::Yes) return false;
  plat::FileRequest req;
  req.initialDir = folderPart(path);
  plat::FileAnswer a = plat::dialogs().openFile(req);
  if (a.files.empty()) return false;
  std::string chosen = a.files.front();
  // the located window may have closed the row meanwhile
  if (!summaryWindow || !contigRow) return false;
  auto& stored = phd ? contigRow->phdFiles : contigRow->chromatFiles;
  const std::string old = stored[size_t(readIndex)];
  // Compares file names only, so the same name in another folder passes at once. On a mismatch Yes
  // opens the dialog again, No accepts the file, and Cancel also sets the summary window's stop
  // flag.
  while (fileNamePart(chosen) != fileNamePart(old)) {
    const plat::Button m = plat::messageBox(
        "The file you specified (" + fileNamePart(chosen) + ")\n" + "Does not match the name of the original file (" +
            fileNamePart(old) + ")\n" + "Do you want to try again?\n" + "If you answer \"no\" the new file will be used\n" +
            "Be aware that if this file is wrong, it will corrupt your data view.",
        "File names do not match", plat::Yes | plat::No | plat::Cancel, plat::Icon::Question);
    if (m == plat::Cancel) {
      cancelLoading();
      return false;
    }
    if (m != plat::Yes) break;
    a = plat::dialogs().openFile(req);
    if (a.files.empty()) return false;
    chosen = a.files.front();
  }
  if (!summaryWindow || !contigRow) return false;
  // The choice is written to the row before the question about the other paths, so it is kept
  // whatever the answer, and the document counts as modified.
  stored[size_t(readIndex)] = chosen;
  if (host) host->contigDocument().modified = true;
  if (plat::messageBox("Update the common part of all paths in data file?", "Update all paths?", plat::Yes | plat::No,
                       plat::Icon::Question) != plat::Yes)
    return false;
  const PathParts parts = commonTail(cleanDoubledSeparators(old), chosen);
  bool skip = false;
  if (host) {
    // Folders files were found in, by kind (0 traces, 1 phd), newest first: the other
    // reads' files are looked for there before the user is asked about them.
    LocatedFolders found;
    found.learn(phd, chosen);
    contig::ContigDocument& doc = host->contigDocument();
    // Each stored path goes through the same steps until one succeeds: the predicted path if it
    // exists on disk, a folder where files were already found, phrap's layout beside the row's
    // .ace file, and last a question. The first three need no user, so a moved project may be
    // repaired with few questions or none.
    for (int r = 0; r < doc.rowCount(); ++r) {
      contig::seqStruct& row = doc.row(r);
      if (!row.isContigRow()) continue;
      for (int j = 0; j < row.readCount; ++j) {
        for (int kind = 0; kind < 2; ++kind) {
          auto& list = kind == 0 ? row.chromatFiles : row.phdFiles;
          // A path list may be shorter than the read count; reads past its end have no path to
          // repair.
          if (size_t(j) >= list.size()) continue;
          // p refers to the entry in the row itself, so each assignment below changes the document
          // directly.
          std::string& p = list[size_t(j)];
          if (p.empty() || p == "none") continue;
          // The file just chosen by the user is already right and must not be rewritten by a
          // prediction.
          if (&row == contigRow && j == readIndex && (kind == 1) == phd) continue;
          p = cleanDoubledSeparators(p);
          const auto predicted = predictPath(p, parts);
          // After a Cancel the loop goes on without questions: a predicted path is taken without
          // looking at the disk, and a path with no prediction keeps its old value.
          if (skip) {
            if (predicted) p = *predicted;
            continue;
          }
          if (predicted && QFileInfo::exists(QString::fromStdString(lookUpNoCase(*predicted)))) {
            p = *predicted;
            continue;
          }
          if (std::string there = found.find(kind == 1, p); !there.empty()) {
            p = there;
            continue;
          }
          if (std::string there = findInPhrapLayout(p, row.sourceFile, kind == 1); !there.empty()) {
            p = there;
            continue;
          }
          // With no predicted path there is nothing to show in the question, so the stored path
          // stays as it is.
          if (!predicted) continue;
          const plat::Button q = plat::messageBox("Predicted file path:\n" + *predicted + "\ndoes not exist.\n" +
                                                      "Would you like to locate file " + fileNamePart(p) + "?",
                                                  "Locate File?", plat::Yes | plat::No | plat::Cancel,
                                                  plat::Icon::Question);
          if (q == plat::Cancel) {
            skip = true;
          } else if (q == plat::Yes) {
            plat::FileRequest r2;
            r2.initialDir = folderPart(*predicted);
            const plat::FileAnswer f = plat::dialogs().openFile(r2);
            if (!f.files.empty()) {
              p = f.files.front();
              // Remembering the folder lets later reads whose files lie beside this one be found
              // without another question.
              found.learn(kind == 1, p);
            }
            if (!phd && kind == 1) skip = true;
          }
        }
      }
    }
  }
  return true;
}

void TtracePanelForm::LocateTraceFile(const std::string& path) {
  // locate has put the chosen path into the row, so it is read back from there. If that file fails
  // to open as well, the reader asks again; the cycle ends when the user declines.
  if (locate(path, false)) ReadAbiFile(contigRow->chromatFiles[size_t(readIndex)]);
}

int TtracePanelForm::LocatePhdFile(const std::string& path) {
  // the located file's own result, so the caller knows what the panel now holds
  if (locate(path, true)) return ReadPhdFile(contigRow->phdFiles[size_t(readIndex)]);
  return -5;
}

// ---------------------------------------------------------------- layout and mapping

PanelAxis TtracePanelForm::axis() const {
  PanelAxis a;
  if (contigRow && readIndex >= 0 && size_t(readIndex) < contigRow->readSeqs.size()) {
    a.padded = contigRow->readSeqs[size_t(readIndex)];
    a.paddedStart = contigRow->paddedStart[size_t(readIndex)];
    a.trackLength = int32_t(contigRow->editTrack.size());
  }
  // The axis points into phred and does not own the peaks, so build a new one after loading calls
  // and do not keep it across a load.
  a.peaks = &phred.peaks;
  a.complemented = complemented;
  a.pointCount = int32_t(trace.traceCounts[0]);
  a.xCompression = xCompression;
  a.magnification = magnification;
  a.leftMargin = leftMargin;
  a.scroll = horizScroll ? horizScroll->value() : 0;
  return a;
}

void TtracePanelForm::LayoutStrips() {
  toolPanel->setVisible(showTitleBar);
  // Row 0 of the base strip holds the numbers. With stripHeight 15, ABI sits at 15 and phred at
  // 30; with ABI hidden, phred moves up to 15, in step with the smaller baseHeight.
  abiRowY = showABI ? stripHeight : 2 * stripHeight;
  phredRowY = showABI ? 2 * stripHeight : stripHeight;
  numberRowY = 1;
  const int traceH = std::max(0, canvas->height() - traceTop());
  plotBottom = std::max(2, traceH - 5);
  plotTop = 1;
  // With 12000 points, both scale factors 1 and a canvas of 800, the maximum is 12000 - 800 + 40 =
  // 11240. The last point then lies at 32 + 12000 - 11240 = 792, just inside the right edge.
  const double width = trace.traceCounts[0] / xCompression * magnification - canvas->width() + 40;
  horizScroll->setMaximum(std::max(0, int(width)));
  titleLabel->setText(plat::fromDocText("Sample: " + trace.sampleName));
  fileLabel->setText(plat::fromDocText("File: " + fileName));
  fitYScale = traces::fittedScale(trace, false, plotBottom, plotTop);
  if (fitYScale <= 0) fitYScale = 8.0;
  yTrack->setGeometry(0, traceTop(), leftMargin - 6, traceH);
  yTrack->setVisible(traceH > 0);
  // The flag tells yTrackChange that it runs as part of a layout and not because the user moved
  // the slider.
  layingOut = true;
  yTrackChange();
  layingOut = false;
}

SyncPoint TtracePanelForm::FindSyncPoint(int offset) const { return findSyncPoint(axis(), offset); }

void TtracePanelForm::ScrollToContigPosition(int32_t position, int x) {
  const ScrollTarget t = scrollForContigPosition(axis(), position, x);
  syncBase = t.syncBase;
  // setValue clamps to the maximum, so the range is widened first; otherwise a position near the
  // end of the read could not be brought to x.
  if (t.scroll > horizScroll->maximum()) horizScroll->setMaximum(t.scroll);
  // Keeps horizScrollChange from passing this move on to the summary window, which could send it
  // straight back.
  syncEcho = true;
  // Qt emits nothing when the value stays the same, so the handler is called directly to get the
  // redraw.
  if (horizScroll->value() == t.scroll) horizScrollChange();
  else horizScroll->setValue(t.scroll);
  syncEcho = false;
}

void TtracePanelForm::horizScrollChange() {
  // Only the current panel leads the others, and only when the move did not come from a
  // synchronisation.
  if (!syncEcho && summaryWindow && summaryWindow->syncScrolling && summaryWindow->currentPanel == this)
    summaryWindow->SyncToPanel(this);
  DrawPanel();
  syncEcho = false;
}

void TtracePanelForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Before the first drawing there is nothing to refresh, so early resizes are left to the base
  // class.
  if (painted) {
    LayoutStrips();
    DrawPanel();
  }
}

uint32_t TtracePanelForm::colourOf(char letter, bool complementColour) const {
  char c = letter;
  // A reversed trace shows the other strand, so the A channel has to appear in the colour of T.
  if (complementColour) c = traces::complementBase(c);
  // The cast keeps a letter above 127 from becoming a negative argument. Without a host the colour
  // is 0, black.
  return host ? host->baseColour(static_cast<unsigned char>(c)) : 0;
}

// ---------------------------------------------------------------- drawing

void TtracePanelForm::DrawPanel() {
  // Sizes are held to at least 1, because an empty QImage cannot be painted on.
  const int W = std::max(1, canvas->width());
  const int h = stripHeight;
  const int topH = std::max(1, baseTop() + baseHeight());
  stripsImage = QImage(W, topH, QImage::Format_RGB32);
  stripsImage.fill(Qt::white);
  const int traceH = std::max(1, canvas->height() - traceTop());
  traceImage = QImage(W, traceH, QImage::Format_RGB32);
  traceImage.fill(Qt::white);
  letterCells.clear();
  firstVisible = lastVisible = -1;

  QPainter g(&stripsImage);
  QFont f = canvas->font();
  if (const int size = traces::baseFontSize(xCompression); size > 0) f.setPointSize(size);
  g.setFont(f);
  const QFontMetrics fm(f);
  auto cw = [&](char c) { return fm.horizontalAdvance(QChar(c)); };
  auto letter = [&](char c, uint32_t colour, int x, int y) {
    g.setPen(fromWindows(colour));
    g.drawText(x, y + fm.ascent(), QString(QChar(c)));
  };
  auto number = [&](int n, double x) {
    const QString s = QString::number(n);
    g.setPen(Qt::black);
    g.drawText(int(x) - fm.horizontalAdvance(s) / 2, baseTop() + numberRowY + fm.ascent(), s);
  };

  const PanelAxis a = axis();
  const int32_t B = phred.count();
  const int32_t nA = int32_t(abiBases.size());
  const size_t nPeaks = trace.peakPositions.size();
  const int32_t L = a.trackLength;
  // Screen x of the l-th ABI letter in display order. Complemented with 500 letters, l = 1 takes
  // peak 499 and mirrors it as pointCount minus its position. A missing peak lands far to the
  // left, where the range tests below drop it.
  auto xA = [&](int32_t l) {
    const size_t i = complemented ? size_t(nA - l) : size_t(l - 1);
    const double s = i < nPeaks ? (complemented ? double(a.pointCount) - trace.peakPositions[i] : trace.peakPositions[i]) : -1e9;
    return a.unscrolled(s) - a.scroll;
  };
  const std::string_view track = contigRow ? std::string_view(contigRow->editTrack) : std::string_view();
  auto trackByte = [&](int32_t n) { return trackLetter(track[size_t(n - 1)]); };
  const int qualH = qualityHeight();
  // A maximum of 0 switches the quality bars off, which also avoids a division by zero.
  const double maxQ = phred.maxQuality > 0 ? phred.maxQuality : 0;

  ReadWalk walk(a.padded, a.paddedStart);
  auto drawContigLetter = [&](int32_t n, int centre) {
    const char c = trackByte(n);
    const int half = cw(c) / 2;
    if (showContig) {
      letter(c, colourOf(c), centre - half, 1);
      // The drawn extent is kept for positionAt. With the contig strip hidden no cells are stored,
      // so letters can be neither clicked nor edited.
      letterCells.push_back({centre - half, centre + half, n});
      if (n == selectedPosition) {
        g.setCompositionMode(QPainter::RasterOp_NotDestination);
        g.fillRect(QRect(QPoint(centre - half, 1), QPoint(centre + half, h - 1)), Qt::black);
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
      }
    }
  };
  auto contigNumber = [&](int32_t n, double x) {
    if (numberingMode == 3 && n % 10 == 0) number(n, x);
    if (numberingMode == 4 && n % 10 == 0 && host && contigRow) {
      contig::ContigDocument& doc = host->contigDocument();
      const int row = doc.indexOf(contigRow);
      int col = -1;
      // Every tenth contig position gets a number, but the number printed is its alignment column.
      // Where the lookup gives -1, the next position that has a column supplies it.
      for (int32_t m = n; m < L && col == -1; ++m) col = doc.ReadPosToColumn(contigRow, row, m);
      number(col, x);
    }
  };
  // Runs in display order until both the ABI and the phred letters are past the right edge or used
  // up, as the two sets may differ in count and spacing.
  for (int32_t l = 1; (l <= nA && xA(l) <= W) || (l <= B && a.screenX(l) <= W); ++l) {
    const bool hasA = l <= nA && size_t(l) <= nPeaks;
    if (hasA && numberingMode == 1 && xA(l) >= 0) {
      // Numbers follow the read's own direction: with 500 letters, the first one of a complemented
      // read is number 500.
      const int N = complemented ? nA - l + 1 : l;
      if (N % 10 == 0) number(N, xA(l));
    }
    const double x = l <= B ? a.screenX(l) : 0;
    if (l <= B && numberingMode == 2 && x >= 0) {
      const int N = complemented ? B - l + 1 : l;
      if (N % 10 == 0) number(N, x);
    }
    if (showABI && hasA && xA(l) >= 0 && xA(l) <= W) {
      const char c = abiBases[size_t(l - 1)];
      letter(c, colourOf(c), int(xA(l)) - cw(c) / 2, baseTop() + abiRowY);
    }
    if (showPhred && l <= B && x >= 0 && x <= W) {
      const char c = phred.bases[size_t(l - 1)];
      letter(c, colourOf(c), int(x) - cw(c) / 2, baseTop() + phredRowY);
    }
    if (l > B) continue;
    if (x < 0) {
      // Calls left of the canvas are still stepped over, since the walk learns its contig position
      // only by passing each base in turn.
      walk.next();
    } else {
      if (firstVisible < 0) firstVisible = walk.position();
      const int32_t n = walk.position();
      if (n >= 1 && n <= L) drawContigLetter(n, int(x));
      contigNumber(n, x);
      // The pads after this base must be taken before next() moves on. For a base at 20 with two
      // pads, position() then gives 23 and the pads are 21 and 22; lastVisible becomes 23, one
      // past the last.
      const int k = walk.pads();
      walk.next();
      const int32_t after = walk.position();
      if (x <= W) lastVisible = after - k;
      if (k > 0) {
        int mid, span;
        if (l < B) {
          // Pads have no peak, so they are spread between two calls. With calls at 100 and 130 and
          // two pads, mid is 115 and spacing 15, giving centres 107 and 122.
          mid = int((x + a.screenX(l + 1)) / 2);
          span = int(a.screenX(l + 1) - x);
        } else {
          // The last call has no right neighbour to measure against, so its pads share a fixed 12
          // pixels.
          mid = int(x + 6);
          span = 12;
        }
        std::vector<int32_t> shown;
        // Pads outside the track are dropped before the spacing is computed, so the rest share the
        // whole gap.
        for (int32_t p = after - k; p < after; ++p)
          if (p >= 1 && p <= L) shown.push_back(p);
        const int kk = int(shown.size());
        const int spacing = kk > 0 ? span / kk : 0;
        for (int m = 1; m <= kk; ++m) {
          const int centre = int(mid + (m - (kk + 1) / 2.0) * spacing);
          drawContigLetter(shown[size_t(m - 1)], centre);
        }
        for (int32_t p = after - k; p < after; ++p) contigNumber(p, x);
        if (x <= W) lastVisible = after;
      }
    }
    if (showQuality && x >= leftMargin && x <= W && maxQ > 0) {
      // Qualities are kept in file order, unlike the bases, so a complemented read counts from the
      // end: with 500 bases, l = 1 takes entry 499.
      const size_t qi = complemented ? size_t(phred.bases.size()) - size_t(l) : size_t(l - 1);
      const int q = qi < phred.qualities.size() ? phred.qualities[qi] : 0;
      // Bars grow from the bottom: with a strip of 18 pixels, quality 20 of at most 40 gives top 9
      // and fills the lower half.
      const int top = int(qualH - q / maxQ * qualH);
      g.fillRect(QRect(QPoint(int(x) - 2, qualityTop() + top), QPoint(int(x) + 1, qualityTop() + qualH - 1)),
                 QColor(0, 128, 0));
    }
  }
  g.end();

  // Trace: axis, baseline and the four curves through the trace window's curve code.
  QPainter t(&traceImage);
  t.setPen(Qt::black);
  t.drawLine(leftMargin, plotTop, leftMargin, plotBottom);
  const uint32_t n0 = rawView ? trace.rawCounts[0] : trace.traceCounts[0];
  t.drawLine(leftMargin, plotBottom, int(leftMargin + n0 / xCompression * magnification), plotBottom);
  t.end();
  const traces::TraceView v = traceView();
  const traces::CurveScale cs{v.horizontalScale, v.zoom, v.verticalScale, v.leftMargin, plotBottom};
  std::vector<traces::Point> pts;
  for (int k = 0; k < 4; ++k) {
    const auto& samples = rawView ? trace.rawTraces[size_t(k)] : trace.traces[size_t(k)];
    if (samples.empty()) continue;
    const char order = size_t(k) < trace.baseOrder.size() ? trace.baseOrder[size_t(k)] : 'N';
    // Raw samples are drawn in file direction even for a complemented read, so they keep their own
    // colours too.
    const uint32_t colour = colourOf(order, complemented && !rawView);
    pts.clear();
    traces::curvePoints(samples.data(), int64_t(samples.size()), rawView ? trace.rawMin : 0, complemented && !rawView,
                        cs, a.scroll, W, pts);
    traces::drawCurve(traceImage, pts, rgbOf(colour));
  }
  // Without cells, positionAt finds nothing and EditAtSelection refuses, so no base can be changed
  // while the letters are out of sight.
  if (rawView) letterCells.clear();
  if (selWidth > 0) {
    // The selection is stored without scroll, so it moves with the trace. Start 500, width 200 and
    // scroll 600 give -100 to 100, cut to 32 at the left margin.
    const int x1 = std::max(selStart - a.scroll, leftMargin), x2 = selStart + selWidth - a.scroll;
    if (x2 > x1) {
      plat::Canvas(traceImage).invertRect(QRect(x1, 0, x2 - x1, traceImage.height()));
      if (baseHeight() > 0) plat::Canvas(stripsImage).invertRect(QRect(x1, baseTop(), x2 - x1, baseHeight()));
    }
  }
  painted = true;
  canvas->update();
  // The visible range has just been recomputed, so the summary window's map is redrawn after it.
  if (summaryWindow) summaryWindow->DrawContigMap();
}

// ---------------------------------------------------------------- selection and keys

int32_t TtracePanelForm::positionAt(int x) const {
  // Both edges belong to a cell; where cells overlap, the one drawn first wins.
  for (const LetterCell& c : letterCells)
    if (x >= c.left && x <= c.right) return c.position;
  return -1;
}

void TtracePanelForm::SelectContigLetter(int x) {
  becomeCurrent();
  const int32_t p = positionAt(x);
  // A click between letters keeps the earlier selection.
  if (p < 0) return;
  selectedPosition = p;
  posLabel->setText(QString::number(p));
  if (summaryWindow) summaryWindow->SetCurrentColumn(p);
  DrawPanel();
  // Key presses reach the panel only while it has the focus, so the selected letter can be edited
  // at once.
  setFocus();
}

int traceEditCode(int key, bool shift) {
  if (key == Qt::Key_Delete || key == Qt::Key_Backspace) return contig::kTraceDeleteCode;
  if (key < Qt::Key_A || key > Qt::Key_Z) return 0;
  // Qt's letter key codes run in order from A to Z, so the offset gives the capital. Plain A
  // yields 'a', Shift+A yields 'A'; letters that are not base letters yield 0.
  const char upper = char(key - Qt::Key_A + 'A');
  if (!contig::isBaseLetter(upper)) return 0;
  return shift ? upper : upper - 'A' + 'a';
}

bool isShortcutKey(Qt::KeyboardModifiers modifiers) {
  return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool TtracePanelForm::EditAtSelection(int key, bool shift) {
  if (selectedPosition < 1 || !host || !contigRow || letterCells.empty()) return false;
  const int ch = traceEditCode(key, shift);
  if (!ch) return false;
  contig::ContigDocument& doc = host->contigDocument();
  // Undo is pushed only when the edit returned a record. The key counts as handled either way, so
  // it is not passed on.
  if (contig::UndoRecord rec = doc.EditBaseFromTrace(contigRow, selectedPosition, ch, doc.autoConvertEdits, nullptr))
    doc.PushUndo(std::move(rec));
  return true;
}

void TtracePanelForm::keyPressEvent(QKeyEvent* e) {
  // The shortcut test comes first, so Ctrl+A cannot type an A. Keys that are not used go to
  // QWidget, which lets the parent have them.
  if (isShortcutKey(e->modifiers()) || !EditAtSelection(e->key(), e->modifiers() & Qt::ShiftModifier))
    QWidget::keyPressEvent(e);
}

bool TtracePanelForm::eventFilter(QObject* o, QEvent* e) {
  // The filter sees the press before the canvas does, so the panel is already current when the
  // selection starts; the event itself still goes through.
  if (o == canvas && e->type() == QEvent::MouseButtonPress) becomeCurrent();
  return QWidget::eventFilter(o, e);
}

}  // namespace tracereview
