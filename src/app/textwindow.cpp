/*
 * Builds an editor window and keeps its tool bar, ruler and menu in step with one rich-text
 * control. Construction runs in a fixed order: controls, menu, starting state, then the main
 * window's MDI area, because later steps use what earlier ones create. A button or marker changes
 * the editor, and SelectionChange brings the editor's state back, raising updating meanwhile so
 * that the signals it causes are not taken for edits. The name "Untitled" in fileName marks text
 * without a file and steers both Save and the closing question. A free function at the end checks
 * whether a file can be shown as text.
 */
#include "app/textwindow.h"

#include "app/TAlignMainForm.h"
#include "app/textcontrols.h"
#include "documents/filekind.h"
#include "platform/startfolder.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/folders.h"
#include "platform/menus.h"
#include "platform/picturewindow.h"
#include "platform/printer.h"
#include "platform/richtext.h"
#include "platform/text.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// Draws a triangle 9 pixels wide whose tip lies in column 4, the middle one. That is also where
// dragging holds the marker, since half the label's width in whole pixels is 4.
QPixmap markerPixmap(bool pointsDown) {
  QPixmap pm(9, 8);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::lightGray);
  p.setPen(Qt::black);
  QPainterPath path;
  if (pointsDown) {
    path.moveTo(0, 0);
    path.lineTo(8, 0);
    path.lineTo(4, 7);
  } else {
    path.moveTo(4, 0);
    path.lineTo(8, 7);
    path.lineTo(0, 7);
  }
  path.closeSubpath();
  p.drawPath(path);
  return pm;
}

std::string appTitle() { return plat::toDocText(QApplication::applicationName()); }

}  // namespace

// ---------------------------------------------------------------- construction

TMainForm::TMainForm(QWidget* owner, TAlignMainForm* mw) : plat::ChildForm(nullptr), mainWindow(mw) {
  setObjectName(QStringLiteral("MainForm"));
  // Qt holds back the resize event of a widget that is not shown yet, so resizeEvent does not
  // reach for RichEdit1 before buildControls has made it.
  resize(723, 431);
  // Must precede buildMenu, which fills the menu bar set up here, and FormCreate, which reads the
  // editor and the font boxes.
  buildControls();
  buildMenu();
  SetDocumentName("Untitled");
  // An untouched new window counts as having no unsaved work, so closing it asks nothing.
  RichEdit1->setModified(false);
  noSavePrompt = false;

  // The owner frees the window with itself.
  if (owner && owner != static_cast<QWidget*>(mainWindow)) {
    QPointer<TMainForm> self(this);
    // Deletion is left to the event loop rather than done inside the owner's destructor. Inside
    // the main window the MDI frame is deleted, and it takes this widget with it as its child.
    connect(owner, &QObject::destroyed, this, [self] {
      if (!self) return;
      if (auto* sub = qobject_cast<QMdiSubWindow*>(self->parentWidget())) sub->deleteLater();
      else self->deleteLater();
    });
  }

  FormCreate();

  if (mainWindow) {
    // Read before joining, because joining can make this window the active child and the answer
    // would then be true even for the first window.
    const bool hadActive = mainWindow->activeChild() != nullptr;
    mainWindow->addChildWindow(this);
    // A window opened over a maximised one is maximised already: resized, it would lose its
    // caption above the workspace.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized()) {
      resizeShowingControls(QSize(723, 431));
      sub->move(4, 4);
      if (!hadActive) sub->showMaximized();
    }
    // The signal also comes with a null sub-window when none is active, which counts as losing
    // activation. Testing active_ keeps FormActivate and FormDeactivate from running twice in a
    // row for the same state.
    connect(mainWindow->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) {
      const bool mine = s && s->widget() == this;
      if (mine && !active_) FormActivate();
      else if (!mine && active_) FormDeactivate();
    });
    // Joining the frame made this window active before the line above listened.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && mainWindow->mdiArea()->activeSubWindow() == sub)
      FormActivate();
  } else {
    // Without a main window there is no MDI frame, so the size and position apply to this widget
    // itself, and it has to show itself.
    resizeShowingControls(QSize(723, 431));
    move(4, 4);
    show();
  }
  // Reports and results are known by their captions: no two open windows share one.
  keepCaptionUnique();
}

// Sizes the MDI frame if there is one, else the window. The larger value wins in each direction:
// 723 by 431 wanted, with a hinted width of 900 and a minimum height of 200, gives 900 by 431.
void TMainForm::resizeShowingControls(QSize wanted) {
  QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!outer) outer = this;
  // The tool bar's buttons and boxes at their own widths; the text area takes what is left.
  outer->resize(wanted.expandedTo(QSize(outer->sizeHint().width(), outer->minimumSizeHint().height())));
}

TMainForm::~TMainForm() = default;

// Appends to the layout of SpeedBar, so the order of calls is the order of the buttons from left
// to right, and SpeedBar must already have its layout.
QToolButton* TMainForm::toolButton(const char* name, const QString& text, const QString& hint, bool checkable) {
  auto* b = new QToolButton(SpeedBar);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setCheckable(checkable);
  SpeedBar->layout()->addWidget(b);
  return b;
}

void TMainForm::buildControls() {
  QVBoxLayout* outer = plat::menuBarLayout(this, TextMainMenu, "TextMainMenu");

  SpeedBar = new QWidget(this);
  SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
  SpeedBar->setFixedHeight(32);
  auto* bar = new QHBoxLayout(SpeedBar);
  bar->setContentsMargins(4, 2, 4, 2);
  bar->setSpacing(2);
  QStyle* st = style();
  // Hints are the short part before the bar of "Save|" and the like.
  SaveButton = toolButton("SaveButton", QStringLiteral("Save"), QStringLiteral("Save"), false);
  SaveButton->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
  PrintButton = toolButton("PrintButton", QStringLiteral("Print"), QStringLiteral("Print"), false);
  UndoButton = toolButton("UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo"), false);
  UndoButton->setIcon(st->standardIcon(QStyle::SP_ArrowBack));
  CutButton = toolButton("CutButton", QStringLiteral("Cut"), QStringLiteral("Cut"), false);
  CopyButton = toolButton("CopyButton", QStringLiteral("Copy"), QStringLiteral("Copy"), false);
  PasteButton = toolButton("PasteButton", QStringLiteral("Paste"), QStringLiteral("Paste"), false);

  const FontBoxes fonts = addFontBoxes(SpeedBar, bar);
  FontName = fonts.name;
  FontSize = fonts.size;
  UpDown1 = fonts.upDown;
  // Set before the signals are connected further down, so this starting text does not reach
  // FontNameChange while RichEdit1 is still null.
  FontName->setEditText(QStringLiteral("Courier new"));

  BoldButton = toolButton("BoldButton", QStringLiteral("B"), QStringLiteral("Bold"), true);
  QFont bf = BoldButton->font();
  bf.setBold(true);
  BoldButton->setFont(bf);
  ItalicButton = toolButton("ItalicButton", QStringLiteral("I"), QStringLiteral("Italic"), true);
  QFont itf = ItalicButton->font();
  itf.setItalic(true);
  ItalicButton->setFont(itf);
  UnderlineButton = toolButton("UnderlineButton", QStringLiteral("U"), QStringLiteral("Underline"), true);
  QFont uf = UnderlineButton->font();
  uf.setUnderline(true);
  UnderlineButton->setFont(uf);
  LeftAlign = toolButton("LeftAlign", QStringLiteral("Left"), QStringLiteral("Align Left"), true);
  CenterAlign = toolButton("CenterAlign", QStringLiteral("Center"), QStringLiteral("Center"), true);
  RightAlign = toolButton("RightAlign", QStringLiteral("Right"), QStringLiteral("Align Right"), true);
  // AlignClick reads these numbers to tell the buttons apart: 0 left, 1 right, 2 centre. They do
  // not follow the order on the tool bar.
  LeftAlign->setProperty("tag", 0);
  CenterAlign->setProperty("tag", 2);
  RightAlign->setProperty("tag", 1);
  BulletsButton = toolButton("BulletsButton", QStringLiteral("Bullets"), QStringLiteral("Bullets"), true);

  // Update and Cancel start hidden. Update serves text borrowed from a field of another window: it
  // writes the text back to editBackTarget and then closes.
  updateButton = new QPushButton(QStringLiteral("Update"), SpeedBar);
  updateButton->setObjectName(QStringLiteral("updateButton"));
  updateButton->hide();
  bar->addWidget(updateButton);
  cancelButton = new QPushButton(QStringLiteral("Cancel"), SpeedBar);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  cancelButton->hide();
  bar->addWidget(cancelButton);
  bar->addStretch(1);
  outer->addWidget(SpeedBar);

  // The ruler gets a function instead of a string, so it can be built here although BuildRuler
  // sets the caption later.
  auto* ruler = new TextRuler(this, [this] { return rulerCaption(); });
  Ruler = ruler;
  RulerLine = ruler->line();
  QFont rf(QStringLiteral("Arial"));
  rf.setPixelSize(12);
  Ruler->setFont(rf);
  FirstInd = new QLabel(Ruler);
  FirstInd->setObjectName(QStringLiteral("FirstInd"));
  FirstInd->setPixmap(markerPixmap(true));
  // The heights chosen here stay: the first-line marker on top at 2, the other two at 12. Later
  // moves change x and pass the present y back.
  FirstInd->setGeometry(2, 2, 9, 8);
  LeftInd = new QLabel(Ruler);
  LeftInd->setObjectName(QStringLiteral("LeftInd"));
  LeftInd->setPixmap(markerPixmap(false));
  LeftInd->setGeometry(2, 12, 9, 8);
  RightInd = new QLabel(Ruler);
  RightInd->setObjectName(QStringLiteral("RightInd"));
  RightInd->setPixmap(markerPixmap(false));
  // The x of 600 is provisional; SelectionChange places this marker from the ruler's real width.
  RightInd->setGeometry(600, 12, 9, 8);
  // The labels have no mouse handling of their own for dragging; eventFilter receives their events
  // and turns them into marker moves.
  for (QLabel* m : {FirstInd, LeftInd, RightInd}) m->installEventFilter(this);
  outer->addWidget(Ruler);

  RichEdit1 = new plat::RichEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  // The stretch of 1 gives the editor the height left over by the bars around it.
  outer->addWidget(RichEdit1, 1);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  outer->addWidget(StatusBar);

  FindDialog1 = new plat::FindDialog(this);

  // Wraps a handler in plat::guard. The resulting function takes no arguments, so Qt drops
  // whatever the signal carries, such as the checked state or the new text.
  auto guarded = [](auto fn) { return [fn] { plat::guard(fn); }; };
  connect(SaveButton, &QToolButton::clicked, this, guarded([this] { FileSave2Click(); }));
  connect(PrintButton, &QToolButton::clicked, this, guarded([this] { FilePrintClick(); }));
  wireEditButtons(UndoButton, CutButton, CopyButton, PasteButton, RichEdit1);
  connect(BoldButton, &QToolButton::clicked, this, guarded([this] { BoldButtonClick(); }));
  connect(ItalicButton, &QToolButton::clicked, this, guarded([this] { ItalicButtonClick(); }));
  connect(UnderlineButton, &QToolButton::clicked, this, guarded([this] { UnderlineButtonClick(); }));
  for (QToolButton* b : {LeftAlign, CenterAlign, RightAlign})
    connect(b, &QToolButton::clicked, this, [this, b] { plat::guard([this, b] { AlignClick(b); }); });
  connect(BulletsButton, &QToolButton::clicked, this, guarded([this] { BulletsButtonClick(); }));
  connect(FontName, &QComboBox::currentTextChanged, this, guarded([this] { FontNameChange(); }));
  connect(FontSize, &QLineEdit::textChanged, this, guarded([this] { FontSizeChange(); }));
  connect(updateButton, &QPushButton::clicked, this, guarded([this] { updateButtonClick(); }));
  connect(cancelButton, &QPushButton::clicked, this, guarded([this] { cancelButtonClick(); }));
  // Not wrapped like the others, because SelectionChange catches its own exceptions.
  connect(RichEdit1, &plat::RichEdit::selectionChanged, this, [this] { SelectionChange(); });
  // Saving keeps the kind of file that was opened: rich text stays rich.
  connect(RichEdit1, &plat::RichEdit::loaded, this, [this](bool rich) { SaveDialog.filterIndex = rich ? 1 : 2; });
  connect(FindDialog1, &plat::FindDialog::find, this, guarded([this] { FindDialog1Find(); }));
}

void TMainForm::buildMenu() {
  using plat::MenuDecl;
  // Binds a command method to a menu item with a null sender, so the methods used here must not
  // depend on the sender. AlignClick does, and is connected to its buttons instead.
  auto h = [this](void (TMainForm::*fn)(QObject*)) { return [this, fn] { (this->*fn)(nullptr); }; };
  // The defaults allow separators and items without a shortcut to be written with fewer arguments.
  auto it = [](std::string caption, std::string name, std::function<void()> handler = {}, std::string shortcut = {}) {
    return plat::menuItem(std::move(caption), std::move(name), std::move(handler), std::move(shortcut));
  };
  const auto sub = plat::subMenu;
  std::vector<MenuDecl> menus = {
      sub("&File", "FileMenu", 0, {
           it("&New Alignment", "FileNew2", h(&TMainForm::FileNew2Click), "Ctrl+N"),
           it("New from Clipboard", "NewfromClipboard1", h(&TMainForm::NewfromClipboard1Click)),
           it("&Open Alignment", "FileOpen2", h(&TMainForm::FileOpen2Click), plat::kOpenShortcut),
           it("New Text", "NewText1", h(&TMainForm::NewText1Click)),
           it("Open As &Text", "OpenAs1", h(&TMainForm::OpenAs1Click)),
           it("-", "N2"),
           it("&Save", "FileSave2", h(&TMainForm::FileSave2Click), "Ctrl+S"),
           it("Save &As...", "FileSaveAs2", h(&TMainForm::FileSaveAs2Click)),
           it("Close", "Close1", h(&TMainForm::Close1Click)),
           it("-", "N1"),
           it("Batch ABI to SCF trace file conversion", "BatchABItoSCFtracefileconversion1",
            h(&TMainForm::BatchABItoSCFtracefileconversion1Click)),
           it("Batch Export of Raw Sequence Trace Data", "BatchExportofRawSequenceTraceData1",
            h(&TMainForm::BatchExportofRawSequenceTraceData1Click)),
           it("-", "N4"),
           it("&Print", "FilePrint", h(&TMainForm::FilePrintClick), "Ctrl+P"),
           it("-", "N3"),
           it("E&xit", "FileExit", h(&TMainForm::FileExitClick)),
       }),
      sub("&Edit", "EditMenu", 1, {
           it("&Undo", "EditUndo", h(&TMainForm::EditUndoClick)),
           it("-", "N5"),
           it("Cu&t", "EditCut", h(&TMainForm::EditCutClick), "Ctrl+X"),
           it("&Copy", "EditCopy", h(&TMainForm::EditCopyClick), "Ctrl+C"),
           it("&Paste", "EditPaste", h(&TMainForm::EditPasteClick), "Ctrl+V"),
           it("-", "N6"),
           it("&Find", "Find1", h(&TMainForm::Find1Click), "Ctrl+F"),
           it("Find &Next", "FindNext1", h(&TMainForm::FindNext1Click), "F3"),
           it("-", "N7"),
           it("Select &All", "SelectAll1", h(&TMainForm::SelectAll1Click), "Ctrl+A"),
       }),
      sub("Fo&rmat", "Options1", 2, {  // Alt+F is the File menu's
           it("&Font", "Font1", h(&TMainForm::Font1Click)),
           it("No &Word Wrap", "WordWrap1", h(&TMainForm::WordWrap1Click), "Ctrl+W"),
       }),
      sub("&Window", "Window1", 4, {
           it("Tile", "Tile1", h(&TMainForm::Tile1Click)),
           it("Cascade", "Cascade1", h(&TMainForm::Cascade1Click)),
       }),
      sub("&Help", "HelpMenu", 5, {
           it("Contents", "Contenets1", h(&TMainForm::Contenets1Click)),
           it("-", "N8"),
           it("&About...", "HelpAbout2", h(&TMainForm::HelpAbout2Click)),
       }),
  };
  // The second string of each entry is the key under which item() finds its action later, so
  // renaming one means changing the lookups too.
  items_ = plat::buildMenuBar(TextMainMenu, menus);
  // The batch conversions run in the main window: they stand as enabled as its items.
  for (const char* n : {"BatchABItoSCFtracefileconversion1", "BatchExportofRawSequenceTraceData1"}) {
    // The state is copied once, at construction. Without a main window both items are disabled, as
    // forwardToMain would have nowhere to send them.
    QAction* own = mainWindow ? mainWindow->item(n) : nullptr;
    if (QAction* a = item(n)) a->setEnabled(own && own->isEnabled());
  }
  // The window's own shortcuts win over the main window's while the text has the focus.
  for (auto& [name, a] : items_) {
    // This context makes a shortcut work while the focus is in a widget that holds the action or
    // in one of its children. The actions are therefore added to the window itself as well as to
    // the menus; those that open a submenu need no such entry.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (!a->menu()) addAction(a);
  }
}

// Gives null for an unknown name, so callers test the result before using it.
QAction* TMainForm::item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

// Null both for an unknown name and for an item that opens no submenu.
QMenu* TMainForm::menu(const std::string& name) const {
  QAction* a = item(name);
  return a ? a->menu() : nullptr;
}

// The caption gets the part after the last slash of either kind, while fileName keeps the whole
// path for saving: "data/run1.txt" is captioned "run1.txt - " and the application name. A name
// without a slash is used whole.
void TMainForm::SetDocumentName(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  const std::string part = cut == std::string::npos ? name : name.substr(cut + 1);
  setWindowTitle(plat::fromDocText(part + " - " + appTitle()));
  fileName = name;
}

// Needs the finished controls. The font list is filled before SelectionChange puts the current
// font's name into the box.
void TMainForm::FormCreate() {
  FillFontList();
  BuildRuler();
  SelectionChange();
}

void TMainForm::FillFontList() { fillFontList(FontName, updating); }

void TMainForm::BuildRuler() {
  rulerCaption_ = std::string(100, '\t') + "|";
  Ruler->update();
}

void TMainForm::resizeEvent(QResizeEvent* e) {
  plat::ChildForm::resizeEvent(e);
  FormResize();
}

// The right marker is measured from the ruler's right edge, so a new width means placing it again
// even though the paragraph is unchanged.
void TMainForm::FormResize() {
  ApplyEditRect();
  SelectionChange();
}

void TMainForm::ApplyEditRect() { RichEdit1->setMargins(kGutter, kGutter); }

void TMainForm::SetNormalFormStyle() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    // The widget is taken out of its frame before the frame is deleted, or it would be destroyed
    // along with it. Giving a widget a new parent hides it, hence the show() at the end.
    sub->setWidget(nullptr);
    setParent(nullptr, Qt::Window);
    sub->deleteLater();
  }
  if (active_) FormDeactivate();
  // This menu holds Tile and Cascade, which arrange the windows inside the main window, where this
  // one no longer is.
  if (QAction* w = item("Window1")) w->setVisible(false);
  show();
}

// Focus goes to the text so that the window's own shortcuts, which need the focus inside it, work
// at once.
void TMainForm::FormActivate() {
  active_ = true;
  RichEdit1->setFocus();
}

void TMainForm::FormDeactivate() { active_ = false; }

// ---------------------------------------------------------------- paragraph and selection

TMainForm::Indents TMainForm::paragraphIndents() const {
  // Qt keeps the left margin of the lines after the first and the first line's offset from
  // it, in pixels; the ruler speaks of the first line's indent and the others' offset from it.
  const QTextBlockFormat f = RichEdit1->paragraph();
  // A left margin of 40 pixels with a text indent of -20 puts the first line at 20 pixels and the
  // others at 40. In points that gives first 15 and left 15; a positive left is a hanging indent.
  Indents in;
  in.first = (f.leftMargin() + f.textIndent()) / kRulerScale;
  in.left = -f.textIndent() / kRulerScale;
  in.right = f.rightMargin() / kRulerScale;
  return in;
}

// The inverse of paragraphIndents: first 15 and left 15 become a margin of 40 pixels and a text
// indent of -20. The two must change together, or reading and writing back would shift the
// paragraph.
void TMainForm::setParagraphIndents(const Indents& in) {
  QTextBlockFormat f;
  f.setLeftMargin((in.first + in.left) * kRulerScale);
  f.setTextIndent(-in.left * kRulerScale);
  f.setRightMargin(in.right * kRulerScale);
  RichEdit1->setParagraph(f);
}

// Brings markers, buttons and font boxes into line with the selection. Setting the boxes fires
// their change signals, and without updating the font handlers would write the shown values back
// into the text whenever the cursor moved.
void TMainForm::SelectionChange() {
  updating = true;
  try {
    const Indents in = paragraphIndents();
    // The marker's left edge stands 2 pixels right of the indent: 15 points are 20 pixels, so x is
    // 22. FirstIndMouseUp and LeftIndMouseUp undo the same offset.
    FirstInd->move(int(std::trunc(in.first * kRulerScale)) + 2, FirstInd->y());
    LeftInd->move(int(std::trunc((in.left + in.first) * kRulerScale)) + 2, LeftInd->y());
    // Measured from the right: with a ruler 700 wide and no right indent, 6 points make 8 pixels
    // and x is 700 - 6 - 8 = 686. RightIndMouseUp reverses this sum, so the constants of both
    // belong together.
    RightInd->move(Ruler->width() - 6 - int(std::trunc((in.right + 6) * kRulerScale)), RightInd->y());
    const QTextCharFormat cf = RichEdit1->selAttributes();
    // Weights from DemiBold upwards show as bold, though the button itself applies Bold.
    BoldButton->setChecked(cf.fontWeight() >= QFont::DemiBold);
    ItalicButton->setChecked(cf.fontItalic());
    UnderlineButton->setChecked(cf.fontUnderline());
    BulletsButton->setChecked(RichEdit1->numbering());
    // Shown as a whole number, so 10.5 appears as 11. While updating is set, that rounded figure
    // is not applied to the text.
    FontSize->setText(QString::number(int(std::lround(cf.fontPointSize()))));
    // A format without a family list leaves the name box as it was.
    const QStringList fams = cf.property(QTextFormat::FontFamilies).toStringList();
    if (!fams.isEmpty()) FontName->setEditText(fams.front());
    // A paragraph with no alignment set counts as left. A justified one matches none of the three
    // tests and leaves all three buttons up.
    const Qt::Alignment al = RichEdit1->paragraph().alignment() & Qt::AlignHorizontal_Mask;
    LeftAlign->setChecked(al == Qt::AlignLeft || al == Qt::AlignLeading || al == 0);
    RightAlign->setChecked(al == Qt::AlignRight || al == Qt::AlignTrailing);
    CenterAlign->setChecked(al == Qt::AlignHCenter);
  } catch (...) {
    // Bringing the tool bar into line is cosmetic; a failure leaves it as it is.
  }
  // Reached after a failure too, since the handler above swallows it; if the flag stayed set, the
  // tool bar would stop responding.
  updating = false;
}

// ---------------------------------------------------------------- ruler markers

bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
  auto* marker = qobject_cast<QLabel*>(watched);
  // Returning true for press, move and release keeps these events from the label. Other events,
  // and other watched objects, go on to the base class.
  if (marker && (marker == FirstInd || marker == LeftInd || marker == RightInd)) {
    if (e->type() == QEvent::MouseButtonPress) {
      RulerItemMouseDown(marker, int(static_cast<QMouseEvent*>(e)->position().x()));
      return true;
    }
    if (e->type() == QEvent::MouseMove) {
      RulerItemMouseMove(marker, int(static_cast<QMouseEvent*>(e)->position().x()));
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
      // Releasing is the step that changes the document, so it goes through guard; pressing and
      // moving only shift the label.
      plat::guard([&] {
        if (marker == FirstInd) FirstIndMouseUp();
        else if (marker == LeftInd) LeftIndMouseUp();
        else RightIndMouseUp();
      });
      return true;
    }
  }
  return plat::ChildForm::eventFilter(watched, e);
}

// Moves the marker so that its middle comes under the mouse. Pressed at 7 within a marker standing
// at 22, it goes to 22 + 7 - 4 = 25.
void TMainForm::RulerItemMouseDown(QWidget* marker, int x) {
  dragOffset = marker->width() / 2;
  marker->move(marker->x() + x - dragOffset, marker->y());
  dragging = true;
}

void TMainForm::RulerItemMouseMove(QWidget* marker, int x) {
  // The mouse position is relative to the marker's present place, so adding it to x() follows the
  // mouse without remembering where the drag began.
  if (dragging) marker->move(marker->x() + x - dragOffset, marker->y());
}

void TMainForm::FirstIndMouseUp() {
  dragging = false;
  Indents in = paragraphIndents();
  const double oldFirst = in.first;
  // Taking off 6 undoes the held middle (4) and the 2 pixel inset. A marker dropped at x 23 stands
  // for 21 pixels, or 15.75 points, which is cut to 15.
  in.first = std::trunc((FirstInd->x() + dragOffset - 6) / kRulerScale);
  // The other lines keep their place while the first line moves.
  in.left = in.left + oldFirst - in.first;
  setParagraphIndents(in);
  // The left marker has not moved, so this derives left again from its place, against the new
  // first indent just stored, and then refreshes the ruler. With first 15 and left 15, a drop at
  // 21 leaves left at 9: the other lines stay at 30.
  LeftIndMouseUp();
}

void TMainForm::LeftIndMouseUp() {
  dragging = false;
  Indents in = paragraphIndents();
  // The marker shows the absolute place of the following lines, while left is their offset from
  // the first line, so first is subtracted.
  in.left = std::trunc((LeftInd->x() + dragOffset - 6) / kRulerScale) - in.first;
  setParagraphIndents(in);
  SelectionChange();
}

void TMainForm::RightIndMouseUp() {
  dragging = false;
  Indents in = paragraphIndents();
  // Reverses the placing in SelectionChange. On a ruler 700 wide with the marker at 686, 700 - 686
  // + 4 - 2 is 16 pixels, or 12 points, and taking off 12 gives an indent of 0.
  in.right = std::trunc((Ruler->width() - RightInd->x() + dragOffset - 2) / kRulerScale) - 12;
  setParagraphIndents(in);
  SelectionChange();
}

// ---------------------------------------------------------------- tool bar

void TMainForm::BoldButtonClick(QObject*) {
  if (updating) return;
  // The format carries the weight alone, so the merge has no other property to pass on to the
  // selection. Italic and underline work the same way.
  QTextCharFormat f;
  f.setFontWeight(BoldButton->isChecked() ? QFont::Bold : QFont::Normal);
  RichEdit1->mergeSelAttributes(f);
}

void TMainForm::ItalicButtonClick(QObject*) {
  if (updating) return;
  QTextCharFormat f;
  f.setFontItalic(ItalicButton->isChecked());
  RichEdit1->mergeSelAttributes(f);
}

void TMainForm::UnderlineButtonClick(QObject*) {
  if (updating) return;
  QTextCharFormat f;
  f.setFontUnderline(UnderlineButton->isChecked());
  RichEdit1->mergeSelAttributes(f);
}

// The sender must be one of the three alignment buttons, whose tag picks the alignment. A click
// toggles a checkable button, so clicking the one already down would lift it; the loop at the end
// sets it down again.
void TMainForm::AlignClick(QObject* sender) {
  if (updating || !sender) return;
  const int tag = sender->property("tag").toInt();
  QTextBlockFormat f;
  f.setAlignment(tag == 2 ? Qt::AlignHCenter : tag == 1 ? Qt::AlignRight : Qt::AlignLeft);
  RichEdit1->setParagraph(f);
  // One group: the pressed button down, the others up.
  for (QToolButton* b : {LeftAlign, CenterAlign, RightAlign}) b->setChecked(b == sender);
}

void TMainForm::BulletsButtonClick(QObject*) {
  if (updating) return;
  RichEdit1->setNumbering(BulletsButton->isChecked());
}

void TMainForm::FontNameChange(QObject*) {
  // Skipped while SelectionChange is filling the box, since that text came from the document and
  // not from the user.
  if (!updating) applyFontName(FontName, *RichEdit1);
}

void TMainForm::FontSizeChange(QObject*) {
  if (!updating) applyFontSize(FontSize, UpDown1, *RichEdit1, false);
}

// Hands the text back without formatting. The target pointer turns null when its widget is
// destroyed, and the window then closes without copying; a widget of another class is left
// unchanged.
void TMainForm::updateButtonClick(QObject*) {
  const QString text = RichEdit1->plainText();
  if (QWidget* t = editBackTarget.data()) {
    if (auto* le = qobject_cast<QLineEdit*>(t)) le->setText(text);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(t)) pe->setPlainText(text);
    else if (auto* te = qobject_cast<QTextEdit*>(t)) te->setPlainText(text);
  }
  closeWindow();
}

void TMainForm::cancelButtonClick(QObject*) { closeWindow(); }

// ---------------------------------------------------------------- menu commands

void TMainForm::forwardToMain(const char* itemName) {
  // Used for commands reached through the main window's menu action by name, not by a method call.
  // An unknown name does nothing.
  if (!mainWindow) return;
  if (QAction* a = mainWindow->item(itemName)) a->trigger();
}

void TMainForm::FileNew2Click(QObject*) {
  // This and the similar commands below run the main window's handler with that window as the
  // sender, and do nothing in a window made without one.
  if (mainWindow) mainWindow->FileNewClick(mainWindow);
}
void TMainForm::NewfromClipboard1Click(QObject*) {
  if (mainWindow) mainWindow->NewfromClipboard1Click(mainWindow);
}
void TMainForm::FileOpen2Click(QObject*) {
  if (mainWindow) mainWindow->FileOpenClick(mainWindow);
}
void TMainForm::NewText1Click(QObject*) {
  if (mainWindow) mainWindow->NewText1Click(mainWindow);
}
void TMainForm::OpenAs1Click(QObject*) {
  if (mainWindow) mainWindow->OpenAs1Click(mainWindow);
}
void TMainForm::BatchABItoSCFtracefileconversion1Click(QObject*) {
  forwardToMain("BatchABItoSCFtracefileconversion1");
}
void TMainForm::BatchExportofRawSequenceTraceData1Click(QObject*) {
  forwardToMain("BatchExportofRawSequenceTraceData1");
}
void TMainForm::Tile1Click(QObject*) {
  if (mainWindow) mainWindow->Tile1Click(mainWindow);
}
void TMainForm::Cascade1Click(QObject*) {
  if (mainWindow) mainWindow->Cascade1Click(mainWindow);
}
void TMainForm::Contenets1Click(QObject*) {
  if (mainWindow) mainWindow->Contents1Click(mainWindow);
}
void TMainForm::HelpAbout2Click(QObject*) {
  if (mainWindow) mainWindow->HelpAboutClick(mainWindow);
}

// Inside the main window Exit closes the whole main window, whereas Close ends just this one.
void TMainForm::FileExitClick(QObject*) {
  if (mainWindow)
    mainWindow->close();
  else
    closeWindow();
}

void TMainForm::Close1Click(QObject*) { closeWindow(); }

// In the MDI area the frame is what must be closed; closing the inner widget alone would not
// address the frame.
void TMainForm::closeWindow() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

void TMainForm::FileSave2Click(QObject*) {
  // Text without a file has to be given one first. Save As does its own writing, so nothing
  // further is done here.
  if (fileName == "Untitled") {
    FileSaveAs2Click();
    return;
  }
  // Remembered because the mode is switched to suit the chosen file type before writing. If
  // writing fails, the editor returns to its former mode and the error goes on to the caller.
  const bool wasPlain = RichEdit1->plainTextMode();
  if (SaveDialog.filterIndex == 2) RichEdit1->setPlainTextMode(true);
  else if (SaveDialog.filterIndex == 1) RichEdit1->setPlainTextMode(false);
  try {
    RichEdit1->saveToFile(fileName);
  } catch (...) {
    RichEdit1->setPlainTextMode(wasPlain);
    throw;
  }
  // Cleared after a successful write alone. AskSaveOnClose reads this flag to learn whether the
  // save went through.
  RichEdit1->setModified(false);
  // A window without its tool bar (a plain-text document) stays in plain-text mode.
  if (!SpeedBar->isHidden()) RichEdit1->setPlainTextMode(false);
}

void TMainForm::FileSaveAs2Click(QObject*) {
  plat::FileRequest r;
  r.title = "Save As";
  r.filter = kSaveFilter;
  r.filterIndex = SaveDialog.filterIndex;
  // Beside the window's file; a report or a new text has none: the folder of the last file
  // used then, never the program's own.
  r.initialDir = plat::documentFolder(fileName);
  r.fileName = SaveDialog.fileName;
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  // An empty answer means no file was chosen. Nothing has been changed yet, and the text stays
  // marked as modified.
  if (a.files.empty()) return;
  SaveDialog.filterIndex = a.filterIndex;
  const std::string chosen = a.files.front();
  const bool wasPlain = RichEdit1->plainTextMode();
  if (a.filterIndex == 2) RichEdit1->setPlainTextMode(true);
  else if (a.filterIndex == 1) RichEdit1->setPlainTextMode(false);
  try {
    RichEdit1->saveToFile(chosen);
  } catch (...) {
    RichEdit1->setPlainTextMode(wasPlain);
    throw;
  }
  // The names change after the file has been written, so a failed save leaves the window with its
  // former caption and fileName.
  SaveDialog.fileName = chosen;
  // A window named by the path of the file it shows goes on so, by the new path.
  const QString before = windowTitle();
  // Replaces the caption, which is why the old one was read first. A window captioned "Text:
  // a/old.txt" and saved as "b/new.txt" becomes "Text: b/new.txt" in the loop below; the two
  // prefixes differ at their sixth character, so at most one matches.
  SetDocumentName(chosen);
  for (const char* prefix : {"Text: ", "Text File: "})
    if (before.startsWith(QLatin1String(prefix))) setWindowTitle(QLatin1String(prefix) + plat::fromDocText(chosen));
  RichEdit1->setModified(false);
  RichEdit1->setPlainTextMode(false);
}

void TMainForm::FilePrintClick(QObject*) {
  plat::Printer& p = plat::Printer::get();
  {
    // The extra block ends the hint's life with the printer dialog, before printing begins. A
    // refused dialog returns without printing.
    const plat::DocumentFolderHint beside(fileName);
    if (!p.choose(this)) return;
  }
  // Comes before the document is handed to the printer, so that what is printed is the document as
  // it stands once loading is finished.
  RichEdit1->finishLoading();
  plat::BusyCursor busy;
  p.printDocument(*RichEdit1->document(), fileName);
}

void TMainForm::EditUndoClick(QObject*) { RichEdit1->undo(); }
void TMainForm::EditCutClick(QObject*) { RichEdit1->cut(); }
void TMainForm::EditCopyClick(QObject*) { RichEdit1->copy(); }
void TMainForm::EditPasteClick(QObject*) { RichEdit1->paste(); }
void TMainForm::Find1Click(QObject*) { FindDialog1->execute(); }
void TMainForm::SelectAll1Click(QObject*) { RichEdit1->selectAll(); }

// With nothing to look for yet, opens the dialog, whose find signal then leads to FindDialog1Find;
// otherwise searches straight away.
void TMainForm::FindNext1Click(QObject*) {
  if (FindDialog1->findText().isEmpty()) {
    FindDialog1->execute();
    return;
  }
  FindDialog1Find();
}

void TMainForm::FindDialog1Find(QObject*) {
  const QString what = FindDialog1->findText();
  if (what.isEmpty()) return;
  const int len = RichEdit1->selLength();
  // Starts after the selection so that the last hit is not found again: a hit at 10 of length 3
  // continues from 13. With nothing selected, the search begins at the start of the text, not at
  // the cursor.
  const int from = len > 0 ? RichEdit1->selStart() + len : 0;
  const int hit = RichEdit1->find(what, from, FindDialog1->wholeWord(), FindDialog1->matchCase());
  if (hit < 0) {
    plat::showMessage("No more occurrences");
    return;
  }
  RichEdit1->setFocus();
  // Selecting the hit also sets the starting point for the next search.
  RichEdit1->setSelection(hit, int(what.size()));
  RichEdit1->ensureCursorVisible();
}

void TMainForm::Font1Click(QObject*) { chooseSelectionFont(*RichEdit1, this); }

void TMainForm::WordWrap1Click(QObject*) {
  QAction* a = item("WordWrap1");
  // The menu caption names what the next click will do, not the present state, so it is changed
  // together with the wrapping.
  if (RichEdit1->wordWrap()) {
    RichEdit1->setWordWrap(false);
    if (a) a->setText(QStringLiteral("Word Wrap"));
  } else {
    RichEdit1->setWordWrap(true);
    if (a) a->setText(QStringLiteral("No Word Wrap"));
  }
  RichEdit1->update();
}

// ---------------------------------------------------------------- closing

bool TMainForm::AskSaveOnClose() {
  // True lets the close go on, here without a question.
  if (!hasUnsavedWork()) return true;
  // Yes saves, and the close (or the exit) goes on once the text has reached its file. A
  // text with no file of its own that its opener captioned (a report, a result, a file
  // opened as text) is named by that caption, which no other open window shows.
  const QString caption = windowTitle();
  const bool captioned = caption != plat::fromDocText("Untitled - " + appTitle());
  const std::string name = fileName == "Untitled" && captioned ? plat::toDocText(caption) : fileName;
  // The function reports whether the save took effect. A cancelled Save As leaves the text
  // modified, so it returns false.
  return plat::askSaveChanges(name, [this] {
    FileSave2Click();
    return !RichEdit1->modified();
  });
}

// With noSavePrompt set, even changed text is not reported as unsaved work.
bool TMainForm::hasUnsavedWork() const { return !noSavePrompt && RichEdit1->modified(); }

bool TMainForm::askSaveWork() { return AskSaveOnClose(); }

// Runs the requested checks in order and returns the first objection. A caller can leave out a
// check by omitting its bit from checks.
std::string textwin::refusal(const std::string& path, unsigned checks) {
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string head(size_t(std::min(size, kLookedAtBytes)), '\0');
  in.read(head.data(), std::streamsize(head.size()));
  // Cut to what was really read: if fewer bytes arrive than the size promised, the zeros used for
  // filling would otherwise be taken for NUL bytes of the file.
  head.resize(size_t(in.gcount()));
  if (checks & kZeroBytes) {
    const docs::NulBytes nul = docs::nulBytes(head);
    if (nul == docs::NulBytes::Utf16) return path + "\nis UTF-16 text, which is not read.";
    if (nul == docs::NulBytes::Binary) return path + "\nis not a text file: it holds binary data.";
  }
  // Applies above one megabyte only, so a short file consisting of a single unended line passes.
  if ((checks & kLineEnds) && size > kLookedAtBytes && head.find_first_of("\r\n") == std::string::npos)
    return path + "\nis not a text file: it has no line end in its first megabyte.";
  if ((checks & kSize) && size > kTextWindowBytes) {
    // Rounds up to whole megabytes. A file one byte over the limit is reported as 65 MB against
    // 64, where rounding down would print the limit itself as the size.
    const uint64_t mb = (size + (uint64_t(1) << 20) - 1) >> 20;
    return path + "\nis too large to show as text: it holds " + std::to_string(mb) + " MB, and a text window at most " +
           std::to_string(kTextWindowBytes >> 20) + " MB.";
  }
  return {};
}
