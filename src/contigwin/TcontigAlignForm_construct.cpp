// Construction of the contig window: its controls, the starting values of its fields, the
// font metrics and the first placing of the panels. The settings and the menus have files
// of their own; this file runs them in the constructor's order.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TColorTable.h"
#include "aligneditor/TNames.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/TruleLab.h"
#include "aligneditor/cellpaint.h"
#include "contigwin/TSeqLabel2.h"
#include "contigwin/contiglayout.h"
#include "documents/featurekeys.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TcontigAlignForm::TcontigAlignForm(QWidget* owner, int slot, AlignMainWindow* main) : plat::ChildForm(nullptr) {
  // 1. The form with its controls and menus.
  setObjectName("contigAlignForm");
  setWindowTitle("Contig Assembly Alignment");
  // An untitled window is known by its caption: no two open windows share one.
  keepCaptionUnique();
  resize(760, 480);
  if (owner && (!main || owner != main->frameWidget()))
    connect(owner, &QObject::destroyed, this, [this] { deleteLater(); });
  doc.setHost(this);
  buildForm();
  wireCommands();
  // Steps 2 to 31; an exception ends them where it happened and the window is shown as
  // far as it was built.
  windowSlot = slot;
  mainWindow = main;
  plat::guardOperation("setup of Alignment form", [&] { constructSteps(); });
}

TcontigAlignForm::~TcontigAlignForm() {
  life.closing = true;
  doc.setHost(nullptr);
  // The painters go before their hosts (children of this widget, freed after).
  for (auto& p : painters_) p->setHost(nullptr);
  for (auto& t : titles_) t->setHost(nullptr);
  if (tick_) tick_->setHost(nullptr);
  if (numbers_) numbers_->setHost(nullptr);
}

void TcontigAlignForm::constructSteps() {
  // 2.
  featureKeyCount = kFeatureKeys;
  for (int i = 0; i < kFeatureKeys; ++i) featureKeyNames[size_t(i)] = docs::kFeatureKeyNames[size_t(i)];
  view.crunchFactor = 1;
  life.constructing = true;
  defaultFeatureColor = 0xC0C0C0;
  life.windowReady = life.closing = life.activating = false;
  modes.markerFlagMode = false;
  paint.inverseView = paint.strengthView = paint.strengthInverseView = false;
  paint.doc = &doc;
  view.lineSpacing = 0.85;
  // 3.
  HorizontalBar->hide();
  VerticalBar->hide();
  layout.namesWidth = Panel1->width() + 1;
  layout.firstShownRow = 0;
  layout.lastShownRow = -1;
  HorizontalBar->setValue(0);
  NamesBar->setValue(0);
  // 4.
  doc.modified = false;
  // 5.
  if (mainWindow) programDir = mainWindow->programFolder();
  // 6.
  setSequencesInColor(false);
  // 7. Ruler texts: the layout replaces them as soon as rows are shown.
  layout.rulerTicks.clear();
  for (int i = 0; i < 153; ++i) layout.rulerTicks += "''''|";
  layout.rulerNumbers = contigview::numberLine(0, 55, nullptr).substr(0, 55);
  // 8.
  view.seqFont = QFont("Courier New");
  view.seqFont.setPointSize(11);
  view.titleFont = view.seqFont;
  // 9.
  LoadCalculationCharacters();
  // 10. The keys of "phrap contig editor", each applied at once.
  readSettings();
  // 12. Font measurement.
  applyMetrics();
  // 13.
  FillFontBox();
  fontBox->setCurrentText(view.seqFont.family());
  layout.rememberedHeight = height();
  // 14. Bookmarks, accessory applications and shortcuts.
  menubuild::buildBookmarkItems(programDir, menu("Internet1"), menus.bookmarkItems, menus.bookmarkAddresses,
                                menus.bookmarkCount);
  menus.accessoryCount = menubuild::buildAccessoryItems(programDir, menu("Accessory1"), menus.accessoryItems);
  if (QAction* a = item("NClustal1")) a->setVisible(menus.accessoryCount > 0);
  menubuild::applyMenuShortcuts(MainMenu, item("FileMenu"), [this](const char* name) { return item(name); });
  // 15.
  modes.grabDragMode = editMode->currentIndex() == 2;
  setButtonDown("GandD", modes.grabDragMode);
  // 16.
  setItemChecked("AutoUpdateOptions1", view.autoUpdateOptions);
  if (QAction* a = item("SaveOptionsasDefault1")) a->setVisible(!view.autoUpdateOptions);
  // 17.
  if (!view.showControlBar) {
    SpeedBar->hide();
    Panel3->hide();
    if (QAction* a = item("ControlBar1")) a->setText("Show Control Bar");
  }
  // 19. The system's decimal separator.
  {
    const QString t = QLocale::system().toString(8.345, 'f', 3).left(5);
    decimalSeparator = t.size() >= 2 ? plat::toCp1252(t.mid(1, 1))[0] : '.';
  }
  // 20.
  setButtonDown("simIdButton", false);
  // 21.
  shadeBox->setCurrentIndex(paint.idSimCutoff > 0 ? paint.idSimCutoff / 10 : 0);
  paint.idSimShading = paint.dotConsensus = false;
  paint.referenceRow = 0;
  dotCharBox->setCurrentIndex(1);
  // 22 to 24 are read with the other keys (readSettings): the quality levels, the recent
  // files and the undo depth.
  menubuild::makeRecentFileItems(menu("FileMenu"), menus.recentFiles, menus.recentFileItems, kRecentFilePosition);
  // 26.
  life.windowReady = true;
  fileName = "Untitled";
  // 27, 28: the summary panel stands at the right; placeAreas keeps it there.
  ensureDisplayHosts();
  UpdateLayout();
  wireEditing();
  // 29.
  summarySplitting_ = false;
  // 30. The first child window of the frame opens maximised.
  openMaximized = mainWindow && !mainWindow->hasActiveChild();
  // 31.
  doc.modified = true;
  jumpRow = jumpColumn = 0;
  life.constructing = false;
  life.busy = false;
}

void TcontigAlignForm::applyMetrics() {
  const auto m = alignview::CellMetrics::of(view.seqFont);
  layout.cellWidth = std::max(1, m.cellWidth);
  layout.rowHeight = std::max(1, int(m.fontHeight * contigview::usableSpacing(view.lineSpacing)));
  const int tickH = QFontMetrics(view.seqFont).height();
  Panel2->resize(Panel2->width(), tickH / 2 + tickH);
  layout.rowsTop = Panel2->height();
  layout.visibleCols = std::max(0, (gridHost ? gridHost->width() : 0) / layout.cellWidth);
}

void TcontigAlignForm::buildForm() {
  QVBoxLayout* root = startForm(this, MainMenu);
  buildMenus();

  QHBoxLayout* sb = startSpeedBar(this, SpeedBar, {fontBox, fontSize, editMode, editModeMode, shadeBox, dotCharBox});
  numSeqsLabel = static_cast<QLabel*>(named(new QLabel("0 total contigs", SpeedBar), "numSeqsLabel"));
  posLabel = static_cast<QLabel*>(named(new QLabel(SpeedBar), "posLabel"));
  speedScroll = static_cast<QSpinBox*>(named(new QSpinBox(SpeedBar), "speedScroll"));
  speedScroll->setRange(1, 25);
  speedScroll->setValue(1);
  speedScroll->setToolTip("Scroll speed");
  Edit1 = static_cast<QLineEdit*>(named(new QLineEdit(SpeedBar), "Edit1"));
  Edit1->setFixedHeight(0);
  // Font and edit-mode boxes change the view with the commands that later work brings;
  // they show the settings meanwhile.
  finishBar(root, SpeedBar, sb, {"numSeqsLabel", "posLabel", "speedScroll", "Edit1"},
            {"fontBox", "fontSize", "editMode", "editModeMode"});

  static constexpr ToolButton shading[] = {
      {"phrapButton", "Q", "Shade by phrap quality"},
      {"simIdButton", "Id", "Identity / similarity shading"},
      {"featSeqButton", "SF", "Show features and sequence"},
      {"featOnlyButton", "F", "Show features only (not sequence text)"},
      {"dotConsButton", ".", "View identities to the standard as a dot"},
      {"stdNumButton", "Std", "Number the ruler by the standard's bases"},
      {"colorButton", "Tab", "Edit the color table"}};
  static constexpr ToolButton flags[] = {{"addRemoveFlagsButton", "Flag", "Add or remove marker flags"}};
  QHBoxLayout* tb = startToolBar(this, Panel3, {kStyleButtons, shading, kEditButtons, flags});
  buttonGroups_ = {
      {{"insertButton", "deleteButton", "insertOtherButton", "deleteOtherButton"}, false},
      {{"shiftUpButton", "shiftDownButton"}, true},
      {{"normalColorButton", "backColorButton", "alignButton", "backAlignButton", "phrapButton"}, true},
      {{"inColorButton", "monoButton"}, true},
      {{"reverseButton", "simIdButton", "featSeqButton", "featOnlyButton"}, false},
  };
  // Gap, slide, flag and feature commands come with the editing work: their buttons show
  // the saved state and stand disabled.
  finishBar(root, Panel3, tb, {},
            {"reverseButton", "insertButton", "deleteButton", "insertOtherButton", "deleteOtherButton",
             "shiftDownButton", "shiftUpButton", "GandD", "addRemoveFlagsButton", "featSeqButton", "featOnlyButton"});

  // The client area: its children are placed by the layout code in its coordinates.
  buildBody(this, root, 140,
            {body, Panel1, Panel2, namesHost, NamesBar, rulerHost, gridHost, HorizontalBar, VerticalBar});
  nameSplit = named(new QWidget(body), "nameSplit");
  nameSplit->setFixedWidth(4);
  nameSplit->setCursor(Qt::SplitHCursor);
  nameSplit->installEventFilter(this);

  // Summary panel: headings over the nine figures of each contig row, scrolled sideways
  // under a fixed panel.
  summarySplitter = named(new QWidget(body), "summarySplitter");
  summarySplitter->setFixedWidth(4);
  summarySplitter->setCursor(Qt::SplitHCursor);
  summarySplitter->setAutoFillBackground(true);
  summarySplitter->installEventFilter(this);
  summaryPanel = named(new QWidget(body), "summaryPanel");
  summaryPanel->resize(260, 300);
  summaryPanel->installEventFilter(this);
  reportsPanel = named(new QWidget(summaryPanel), "reportsPanel");
  reportsPanel->setGeometry(0, 0, 400, 300);
  labelsPanel = named(new QWidget(reportsPanel), "labelsPanel");
  labelsPanel->setGeometry(0, 0, 400, 30);
  labelFont = QFont("Arial");
  labelFont.setPixelSize(11);
  struct Heading {
    const char* name;
    const char* text;
    int left;
  };
  static const Heading headings[] = {{"l1", "Length\n(bp)", 2},        {"l2", "Ave.\nQuality", 42},
                                     {"l3", "% ID to\nStd.", 80},      {"l4", "% ID to\nCons.", 121},
                                     {"l8", "Apparent\nInsertions", 162}, {"l9", "\nDeletions", 214},
                                     {"l5", "Changes\n(user)", 265},   {"l6", "Ins.\n(user)", 314},
                                     {"l7", "Del.\n(user)", 346}};
  for (const Heading& h : headings) {
    auto* l = static_cast<QLabel*>(named(new QLabel(h.text, labelsPanel), h.name));
    l->setFont(labelFont);
    l->move(h.left, 0);
    l->adjustSize();
  }
  reportsScroll = static_cast<QScrollBar*>(named(new QScrollBar(Qt::Horizontal, summaryPanel), "reportsScroll"));
  reportsScroll->setRange(0, 0);
  connect(reportsScroll, &QScrollBar::valueChanged, this, [this] { reportsScrollChange(); });

  autoScrollTimer = new QTimer(this);
  autoScrollTimer->setInterval(60);
}

// Presses or clears a tool button under its group's rule.
void TcontigAlignForm::setButtonDown(const std::string& name, bool down) {
  QToolButton* b = button(name);
  if (!b) return;
  for (const ButtonGroup& g : buttonGroups_) {
    if (std::find(g.members.begin(), g.members.end(), name) == g.members.end()) continue;
    if (down) {
      for (const std::string& m : g.members)
        if (m != name)
          if (QToolButton* o = button(m)) o->setChecked(false);
    } else if (g.keepsOneDown && b->isChecked()) {
      return;  // only pressing another button of the group releases it
    }
    break;
  }
  b->setChecked(down);
}
