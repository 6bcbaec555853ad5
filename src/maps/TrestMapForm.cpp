/*
 * Runs the restriction map window: options, a sequence editor and the commands that turn both into
 * a report shown by the main window. The companies are read once in the constructor, while the
 * enzyme table is loaded for each command through filter() and released after it. GenerateMap
 * takes its inputs from the controls before the search starts, and a long sequence is then
 * searched on a worker thread while this thread handles events and shows progress. During such a
 * run running_ holds back commands and closing. The last part rolls the window up to its caption
 * and back, acting on the MDI frame when there is one.
 */
#include "maps/TrestMapForm.h"

#include "aligneditor/TProgMeter.h"
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/charthost.h"
#include "maps/TenzForm.h"
#include "maps/restmapreport.h"
#include "maps/sitesearch.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/menus.h"
#include "platform/picturewindow.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

namespace {

// Height in pixels of a rolled-up window. A height up to this value counts as rolled up and is not
// saved as the height to return to.
constexpr int kRolledUp = 32;

std::string dateTimeNow() {
  return QDateTime::fromMSecsSinceEpoch(plat::services().millisecondsSinceEpoch())
      .toString(QStringLiteral("M/d/yyyy h:mm:ss AP"))
      .toStdString();
}

}  // namespace

// An empty result means that the user has already been told why, so callers stop without a message
// of their own.
std::string TrestMapForm::enzymeTableFor(AlignMainWindow* mainForm) {
  const std::string settings = plat::settingsFolder();
  const std::string program = mainForm ? mainForm->programFolder() : plat::programFolder();
  const std::string found = maps::findEnzymeTable(settings, program);
  // A table without enzymes would leave the window empty without a word.
  const std::string problem = maps::enzymeTableMessage(found, settings, program);
  if (problem.empty()) return found;
  plat::showMessage(problem);
  return {};
}

// The table is looked for first, so no window is built without one, and null means that nothing
// was opened. The constructor's plat::Error for unreadable supplier lines passes through to the
// caller.
TrestMapForm* TrestMapForm::open(QWidget* owner, AlignMainWindow* mainForm) {
  const std::string table = enzymeTableFor(mainForm);
  if (table.empty()) return nullptr;
  // Built without a parent: the window deletes itself on close, and the owner's destruction merely
  // triggers that close.
  auto* w = new TrestMapForm(nullptr, mainForm, table);
  // The document window owns it: the map window goes with it (after a run, if one is going).
  if (owner) QObject::connect(owner, &QObject::destroyed, w, [w] { w->close(); });
  if (mainForm) mainForm->addChildWindow(w);
  else w->show();
  return w;
}

TrestMapForm::TrestMapForm(QWidget* owner, AlignMainWindow* mf, const std::string& table)
    : plat::ChildForm(owner), mainForm(mf), enzymeFile(table) {
  setObjectName("restMapForm");
  setWindowTitle("Create Restriction Map");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(780, 526);
  const std::string program = mainForm ? mainForm->programFolder() : plat::programFolder();
  tablesFolder = plat::joinPath(program, "tables");
  buildForm();
  buildMenus();
  // Gives rollUpOrDown a height to return to before any resize has been recorded.
  savedHeight = height();
  // Comes after buildForm because the names go into manBox.
  maps::SupplierResult s = maps::readSupplierFile(enzymeFile);
  if (!s.error.empty()) throw plat::Error(s.error);
  suppliers = std::move(s.block);
  // The box gets one item per code in the same order, which lets filter() use the current index as
  // an index into suppliers.codes. Sorting the box or adding an item would select the wrong
  // company.
  for (char code : suppliers.codes) manBox->addItem(plat::fromDocText(suppliers.nameOf(code)));
  manBox->setCurrentIndex(0);
}

TrestMapForm::~TrestMapForm() = default;

void TrestMapForm::buildForm() {
  QVBoxLayout* root = plat::menuBarLayout(this, MainMenu);
  // The option controls and buttons are children of this panel, so setCommandsEnabled locks them
  // all by disabling it.
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(211);
  root->addWidget(Panel1);

  auto label = [this](const char* text, int x, int y) {
    auto* l = new QLabel(text, Panel1);
    l->move(x, y);
    return l;
  };
  auto check = [this](const char* name, const char* text, int x, int y, bool on) {
    auto* c = new QCheckBox(text, Panel1);
    c->setObjectName(name);
    c->move(x, y);
    c->setChecked(on);
    return c;
  };
  label("Display:", 8, 4);
  mapCheck = check("mapCheck", "Display Map", 8, 22, true);
  alphCheck = check("alphCheck", "Alphabetical by Name", 8, 42, true);
  numCheck = check("numCheck", "Numeric by position", 8, 62, false);
  uniqueCheck = check("uniqueCheck", "List of unique sites", 8, 82, false);
  fewCheck = check("fewCheck", "Sites that cut five or fewer times", 8, 102, true);
  freqCheck = check("freqCheck", "Summary table of frequencies", 8, 122, false);
  noCutCheck = check("noCutCheck", "Summary of enzymes that do not cut", 8, 142, true);

  label("Display", 270, 4);
  fourBaseCheck = check("fourBaseCheck", "4-base cutters", 270, 22, false);
  fiveBaseCheck = check("fiveBaseCheck", "5-base cutters", 270, 42, false);
  degenCheck = check("degenCheck", "Enzymes with degenerate recognition", 270, 62, true);
  largeCheck = check("largeCheck", "large recognition sites (>6)", 270, 82, true);
  isoCheck = check("isoCheck", "All Isoschizomers (not recommended)", 270, 102, false);
  label("Manufacturer:", 270, 126);
  manBox = new QComboBox(Panel1);
  manBox->setObjectName("manBox");
  manBox->setGeometry(270, 144, 212, 24);
  SpeedButton2 = new QToolButton(Panel1);
  SpeedButton2->setObjectName("SpeedButton2");
  SpeedButton2->setText("...");
  SpeedButton2->setToolTip("View by Manufacturer");
  SpeedButton2->setGeometry(486, 144, 24, 24);
  Button1 = new QPushButton("View by Manufacturer", Panel1);
  Button1->setObjectName("Button1");
  Button1->setGeometry(270, 174, 240, 26);

  label("Translations:", 540, 4);
  label("Top Strand", 540, 22);
  fr1 = check("fr1", "Frame 1", 540, 40, false);
  fr2 = check("fr2", "Frame 2", 540, 60, false);
  fr3 = check("fr3", "Frame 3", 540, 80, false);
  label("Bottom Strand", 660, 22);
  frn1 = check("frn1", "Frame -1", 660, 40, false);
  frn2 = check("frn2", "Frame -2", 660, 60, false);
  frn3 = check("frn3", "Frame -3", 660, 80, false);
  circular = check("circular", "Circular DNA (ends joined)", 540, 106, false);
  genMapButton = new QPushButton("Generate Map", Panel1);
  genMapButton->setObjectName("genMapButton");
  genMapButton->setGeometry(540, 136, 110, 28);
  cancelButton = new QPushButton("Cancel", Panel1);
  cancelButton->setObjectName("cancelButton");
  cancelButton->setGeometry(660, 136, 110, 28);

  label("Title:", 8, 178);
  titleBox = new QLineEdit(Panel1);
  titleBox->setObjectName("titleBox");
  titleBox->setGeometry(50, 176, 212, 24);
  viewtableButton = new QPushButton("View All Currently Selected Enzymes", Panel1);
  viewtableButton->setObjectName("viewtableButton");
  viewtableButton->setGeometry(540, 174, 230, 26);

  // The editor sits outside the panel; a run makes it read-only, and its text can still be
  // scrolled and copied.
  seqBox = new QPlainTextEdit(this);
  seqBox->setObjectName("seqBox");
  QFont courier("Courier New");
  courier.setPointSize(12);
  seqBox->setFont(courier);
  seqBox->setLineWrapMode(QPlainTextEdit::NoWrap);
  seqBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  seqBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  root->addWidget(seqBox, 1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  root->addWidget(StatusBar1);

  // Wraps a handler in plat::guard and passes a null sender, so a handler connected this way must
  // not rely on its argument.
  auto on = [this](QAbstractButton* b, void (TrestMapForm::*h)(QObject*)) {
    connect(b, &QAbstractButton::clicked, this, [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); });
  };
  on(genMapButton, &TrestMapForm::genMapButtonClick);
  on(cancelButton, &TrestMapForm::cancelButtonClick);
  on(viewtableButton, &TrestMapForm::viewtableButtonClick);
  on(Button1, &TrestMapForm::SpeedButton2Click);
  on(SpeedButton2, &TrestMapForm::SpeedButton2Click);
}

void TrestMapForm::buildMenus() {
  using plat::MenuDecl;
  using chartmenu::item;
  const ChartHost host = chartHost(mainForm);
  // Captures host by reference, so this helper must not outlive the function.
  auto frame = [&host](std::function<void()> ChartHost::*f) { return chartmenu::frame(host, f); };
  MenuDecl file{"&File", "File1"};
  file.groupIndex = 0;
  file.items = {item("&Generate Restriction Map", "GenerateRestrictionMap1", [this] { genMapButtonClick(); }, "Ctrl+G"),
                item("&New Alignment", "NewAlignment1", frame(&ChartHost::newAlignment), "Ctrl+N"),
                item("&Open Alignment", "OpenAlignment1", frame(&ChartHost::openAlignment), plat::kOpenShortcut),
                item("New from Clipboard", "NewfromClipboard1", frame(&ChartHost::newFromClipboard)),
                item("New Text", "NewText1", frame(&ChartHost::newText)),
                item("Open as &Text", "OpenText1", frame(&ChartHost::openAsText)),
                item("Cancel", "Cancel1", [this] { cancelButtonClick(); }),
                item("&Close", "Close1", [this] { close(); }),
                item("&Exit", "Exit1", frame(&ChartHost::exitProgram))};
  MenuDecl edit{"&Edit", "Edit1"};
  edit.groupIndex = 1;
  // The keys in these captions are plain text and no shortcut is registered; the edit control
  // handles the keys itself.
  edit.items = {item("Cu&t      Ctrl+X", "Cut1", [this] { seqBox->cut(); }),
                item("&Copy   Ctrl+C", "Copy1", [this] { seqBox->copy(); }),
                item("&Paste  Ctrl+V", "Paste1", [this] { seqBox->paste(); })};
  const MenuDecl window = chartmenu::windowMenu(
      "&Window", {item("Tile", "Tile1", frame(&ChartHost::tile)), item("Cascade", "Cascade1", frame(&ChartHost::cascade))});
  const MenuDecl help = chartmenu::helpMenu("&Help", {item("&Contents", "Contents1", frame(&ChartHost::contents)),
                                                      item("&About", "About1", frame(&ChartHost::about))});
  items_ = plat::buildMenuBar(MainMenu, {file, edit, window, help});
}

QAction* TrestMapForm::item(const std::string& name) const { return plat::findItem(items_, name); }

void TrestMapForm::setSource(const std::string& title, const std::string& residues, const std::string& documentName) {
  seqBox->clear();
  titleBox->setText(plat::fromDocText(title + " Restriction Map"));
  // Kept apart from the title box: an edited title changes the heading passed to the report, while
  // the report window is still named after the sequence.
  seqName = title;
  seqBox->setPlainText(plat::fromDocText(maps::mapSequenceText(residues)));
  sourceName = documentName;
}

maps::EnzymeFilter TrestMapForm::filter() const {
  maps::EnzymeFilter f;
  const int i = manBox->currentIndex();
  // With no current item, or an index beyond the codes, the supplier falls back to '@'.
  f.supplier = i >= 0 && size_t(i) < suppliers.codes.size() ? suppliers.codes[size_t(i)] : '@';
  f.isoschizomers = isoCheck->isChecked();
  f.degenerate = degenCheck->isChecked();
  f.fourBase = fourBaseCheck->isChecked();
  f.fiveBase = fiveBaseCheck->isChecked();
  f.large = largeCheck->isChecked();
  // Set by SpeedButton2Click for as long as the browser is open, so reloads started from there use
  // it too.
  f.listAll = listAll;
  return f;
}

bool TrestMapForm::LoadEnzymeTable() {
  maps::LoadResult r = maps::loadEnzymeFile(enzymeFile, maps::LoadKind::Filtered, filter());
  if (!r.ok()) {
    // A failed load leaves no enzymes from an earlier one behind, and the user is told here, so
    // callers simply return.
    enzymes.clear();
    plat::showMessage(r.error);
    return false;
  }
  enzymes = std::move(r.enzymes);
  return true;
}

void TrestMapForm::LoadCodonTable() {
  const std::string program = mainForm ? mainForm->programFolder() : plat::programFolder();
  // Stays empty without a main window, as there is then nothing to ask the question through.
  analysis::LocatePrompt ask;
  if (mainForm) ask = [this] { return mainForm->askYesNo("Codon Table not found", "Locate the codon table?"); };
  // Declined or unreadable: the frames keep the table read last (X throughout before any).
  if (std::optional<analysis::CodonTable> t = analysis::LoadCodonTable(program, ask, true)) codons = std::move(*t);
}

void TrestMapForm::ShowEnzymeTable() {
  if (!LoadEnzymeTable()) return;
  // The text is complete before the table is released, so the report window does not depend on the
  // enzymes.
  const std::string text = maps::enzymeTableReport(enzymes);
  ReleaseEnzymeTable();
  if (mainForm) mainForm->showPlainReport("Selected Restriction Enzyme Table", text, false);
}

void TrestMapForm::viewtableButtonClick(QObject*) {
  if (!running_) ShowEnzymeTable();
}

void TrestMapForm::genMapButtonClick(QObject*) {
  // The run loop processes events, so a command could arrive in the middle of a run and start a
  // second one on the same enzymes.
  if (running_) return;
  plat::BusyCursor busy;
  GenerateMap();
}

void TrestMapForm::setCommandsEnabled(bool on) {
  Panel1->setEnabled(on);
  seqBox->setReadOnly(!on);
  // Actions that open a menu are skipped: the menus can still be pulled down during a run, with
  // their entries disabled.
  for (auto& [name, a] : items_)
    if (a->menu() == nullptr) a->setEnabled(on);
}

void TrestMapForm::GenerateMap() {
  cancelled = false;
  if (!LoadEnzymeTable()) return;
  // The run works on this copy, not on the editor's text.
  std::string S = plat::toDocText(seqBox->toPlainText());
  if (S.empty()) {
    ReleaseEnzymeTable();
    plat::showMessage("No Sequence!");
    return;
  }
  // Only a to z are changed, one character for one, so positions in S stay those of the text taken
  // from the editor.
  for (char& c : S)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  const auto n = static_cast<int32_t>(S.size());

  maps::MapReportOptions o;
  o.versionText = mainForm ? mainForm->versionText() : std::string();
  o.title = plat::toDocText(titleBox->text());
  o.dateTime = dateTimeNow();
  o.circular = circular->isChecked();
  o.frames = {fr1->isChecked(), fr2->isChecked(), fr3->isChecked(),
              frn1->isChecked(), frn2->isChecked(), frn3->isChecked()};
  o.map = mapCheck->isChecked();
  o.alphabetical = alphCheck->isChecked();
  o.numeric = numCheck->isChecked();
  o.unique = uniqueCheck->isChecked();
  o.few = fewCheck->isChecked();
  o.frequencies = freqCheck->isChecked();
  o.noCut = noCutCheck->isChecked();
  // Asked here, on this thread: the prompt and the open dialog cannot run on the worker.
  if (o.map && maps::anyFrame(o.frames)) LoadCodonTable();
  // Points into codons, which must not be replaced before the run has ended; running_ keeps a
  // second GenerateMap from loading a table meanwhile.
  const analysis::CodonTable* table = codons ? &*codons : nullptr;

  // The run: search, frames and report, on a worker for long sequences.
  std::atomic<int> percent{0};
  // Only the pointer passes between the threads, so a label must stay alive until the loop has
  // shown it, as a string literal does.
  std::atomic<const char*> stage{nullptr};
  std::atomic<bool> done{false};
  // A stop left over from the previous run would end this one at its first progress call.
  stop_ = false;
  std::string report;
  const bool withProgress = n >= maps::kProgressFrom;
  // Captures the locals by reference, so this function must not leave before the worker has been
  // joined. The callbacks return false once stop_ is set, which asks the search or the report to
  // end early.
  auto run = [&] {
    maps::SiteMap sites = maps::findSites(S, enzymes, o.circular, maps::kMapCellCap, [&](int v) {
      percent = v;
      return !stop_.load();
    });
    if (!sites.cancelled && !stop_) {
      stage = "Map Finished -- parsing data for output";
      maps::storePositions(sites, enzymes);
      std::array<std::string, 6> lines;
      if (o.map && maps::anyFrame(o.frames)) lines = maps::frameLines(table, S, maps::complementStrand(S), o.frames);
      report = maps::mapReport(S, enzymes, sites, lines, o, [&](const char* label) {
        if (label) stage = label;
        return !stop_.load();
      });
    }
    // Set last, after the report has been stored, because the waiting loop ends on it.
    done = true;
  };

  // A short sequence runs right here without a meter. No events are handled meanwhile, so neither
  // the meter's cancel nor a close can interrupt it.
  if (!withProgress) {
    run();
  } else {
    TProgMeter meter(this);
    meter.setCursor(Qt::WaitCursor);
    meter.start(std::to_string(n) + " bp - Please be patient - Generating map");
    meter.raise();
    // The flag and the disabled controls must be in place before the worker starts, since the loop
    // below lets the user click again.
    running_ = true;
    setCommandsEnabled(false);
    std::thread worker(run);
    int shownPercent = 0;
    const char* shownStage = nullptr;
    // Looks about every 10 milliseconds: events are handled, progress is copied to the meter and a
    // cancel is passed on. The worker does not touch the widgets; it only sets the atomics read
    // here.
    while (!done) {
      plat::processMessages();
      // The meter is updated only when the value has changed, not on each pass.
      if (const int v = percent; v != shownPercent) meter.setPercent(shownPercent = v);
      if (const char* s = stage; s && s != shownStage) meter.Label1->setText(QString::fromLatin1(shownStage = s));
      // The meter's cancel and a close of the window both end up in stop_. The loop still waits
      // for done, because the worker notices the stop only at its next callback.
      if (meter.cancelled || closeAfterRun_) stop_ = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Once joined, the worker no longer uses the enzymes or the report, so both can be used and
    // released below.
    worker.join();
    meter.hide();
    running_ = false;
    setCommandsEnabled(true);
  }
  // An empty report counts as cancelled too: run leaves it empty when the search itself reports
  // that it was cancelled.
  cancelled = stop_ || report.empty();
  ReleaseEnzymeTable();
  if (!cancelled && mainForm) {
    // The report goes to its window directly; no temporary file between them.
    try {
      mainForm->showPlainReport("Restriction Map: " + seqName + " from " + sourceName, report, true);
    } catch (const std::exception& e) {
      plat::showMessage(std::string("The restriction map could not be shown:\n") + e.what());
    }
  }
  // Repeats the close that closeEvent refused during the run; running_ is false by now, so it goes
  // through.
  if (closeAfterRun_) close();
}

void TrestMapForm::SpeedButton2Click(QObject*) {
  if (running_) return;
  // Must be set before the load, because filter() copies it into the request, and is reset at the
  // end so that later maps follow the check boxes again.
  listAll = true;
  if (LoadEnzymeTable()) {
    TenzForm browser(this);
    browser.mapForm = this;
    browser.FillEnzymeList();
    // The browser reads this window's enzymes directly, so the table is released only after it has
    // closed.
    browser.showModal();
  }
  ReleaseEnzymeTable();
  listAll = false;
}

// ---- Window behaviour

QWidget* TrestMapForm::outer() const {
  // Inside an MDI area the frame is the parent and has the height that counts; otherwise the
  // window is its own outer widget.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<TrestMapForm*>(this);
}

void TrestMapForm::rollUpOrDown() {
  QWidget* w = outer();
  // A frame 540 high is saved as 540 and shrunk to 32; on the next call 32 is not above kRolledUp,
  // so it goes back to 540.
  if (w->height() > kRolledUp) {
    savedHeight = w->height();
    // The panel's fixed height would keep the layout from going below it.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // A minimum height left on the window or on its frame would stop the resize before it reached
    // the rolled-up height.
    setMinimumHeight(0);
    if (w != this) w->setMinimumHeight(0);
    w->resize(w->width(), kRolledUp);
  } else {
    w->resize(w->width(), savedHeight);
  }
}

void TrestMapForm::resizeEvent(QResizeEvent* e) {
  plat::ChildForm::resizeEvent(e);
  // Records only the height of a window standing alone. In a frame this height lacks the caption,
  // so eventFilter saves the frame's height instead.
  if (outer() == this && height() > kRolledUp) savedHeight = height();
}

bool TrestMapForm::eventFilter(QObject* o, QEvent* e) {
  auto* sub = qobject_cast<QMdiSubWindow*>(o);
  if (sub && sub == parentWidget()) {
    if (e->type() == QEvent::MouseButtonDblClick) {
      auto* me = static_cast<QMouseEvent*>(e);
      // The position is relative to the frame, so a y below the style's title bar height lies in
      // the caption; double clicks further down pass on as usual.
      const int caption = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
      if (me->button() == Qt::LeftButton && me->position().y() < caption) {
        rollUpOrDown();
        // Swallows the double click, which the frame would otherwise take as a request to maximise
        // or restore.
        return true;
      }
    } else if (e->type() == QEvent::Resize && sub->height() > kRolledUp) {
      // The shrink made by rollUpOrDown arrives here as well and is left out by the height test,
      // so the height to return to survives.
      savedHeight = sub->height();
    }
  }
  return plat::ChildForm::eventFilter(o, e);
}

void TrestMapForm::formActivate() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    // Removing first keeps this window on the frame's filter list once, however often it is
    // activated.
    sub->removeEventFilter(this);
    sub->installEventFilter(this);
  }
}

void TrestMapForm::closeEvent(QCloseEvent* e) {
  // A close during a run is its Cancel; the window goes once the run has ended.
  if (running_) {
    closeAfterRun_ = true;
    stop_ = true;
    // Refusing the event keeps the window alive while the worker still uses its members.
    e->ignore();
    return;
  }
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->removeEventFilter(this);
  plat::ChildForm::closeEvent(e);
}

bool TrestMapForm::event(QEvent* e) {
  // The frame appears only when the window is placed in an MDI area after construction, and this
  // event reports the new parent; filtering from here on catches its resizes and caption clicks.
  if (e->type() == QEvent::ParentChange)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      sub->removeEventFilter(this);
      sub->installEventFilter(this);
    }
  // A window standing alone has its caption outside the client area, so the double click comes as
  // this event and not through eventFilter.
  if (e->type() == QEvent::NonClientAreaMouseButtonDblClick) {
    rollUpOrDown();
    return true;
  }
  return plat::ChildForm::event(e);
}
