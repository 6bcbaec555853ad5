// The single-sequence editor: the form, its openers, Apply, closing, the header area,
// the window commands and the read-back. The pane and its keys are in TEditSeq_pane.cpp.
#include "seqedit/TEditSeq.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/alignmainwindow.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/mdiframe.h"
#include "platform/menus.h"
#include "platform/sound.h"
#include "platform/text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

// The form keeps this width; showing or hiding the header area changes its height only.
constexpr int kClientWidth = 619;
constexpr const char* kIni = "Tervala.ini";
constexpr const char* kSection = "Sequence Edit Box";
constexpr const char* kInColor = "in color";

// Wraps a slot so that it runs inside plat::guard. Apply and others throw to give up, and an
// exception must not travel through Qt's signal delivery. The callable is copied, so it may
// outlive the scope that made it.
template <typename F>
auto guarded(F f) {
  return [f] { plat::guard(f); };
}

QLabel* label(QWidget* parent, const char* text, int x, int y) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->move(x, y);
  l->adjustSize();
  return l;
}

QLabel* display(QWidget* parent, const char* name, int x, int y, int w) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(x, y, w, 16);
  return l;
}

// Header texts are shown with LF line ends; a FEATURES block keeps its CR LF when edited.
QString shownText(const std::string& bytes) {
  std::string s;
  s.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays in the text.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    s.push_back(bytes[i]);
  }
  return plat::fromDocText(s);
}

// Turns a header box's text back into record bytes. If the original held any CR LF, an edited text
// gets CR LF at each line end: "a\r\nb" shown as "a\nb" and edited to "a\nbc" is stored as
// "a\r\nbc". An original without CR LF keeps plain LF.
std::string storedText(const QString& shown, const std::string& original) {
  // Untouched: the record's own bytes, line ends and all.
  if (shown == shownText(original)) return original;
  std::string s = plat::toDocText(shown);
  if (original.find("\r\n") == std::string::npos) return s;
  std::string out;
  for (char c : s) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

QString widgetText(const QWidget* w) {
  if (auto* le = qobject_cast<const QLineEdit*>(w)) return le->text();
  if (auto* pe = qobject_cast<const QPlainTextEdit*>(w)) return pe->toPlainText();
  return QString();
}

// Setting a text that differs fires textChanged, so filling the form raises the changed flag too;
// hasUnsavedWork allows for that.
void setWidgetText(QWidget* w, const QString& t) {
  if (auto* le = qobject_cast<QLineEdit*>(w)) le->setText(t);
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) pe->setPlainText(t);
}

}  // namespace

// ---------------------------------------------------------------- construction

TEditSeq::TEditSeq(QWidget* owner, TAlignForm* ow) : plat::ChildForm(nullptr), ownerWindow(ow) {
  setObjectName(QStringLiteral("EditSeq"));
  setWindowTitle(QStringLiteral("Edit Sequence"));
  // formClose schedules the deletion itself, together with the subwindow around the form, so Qt
  // must not delete the form on close as well.
  setAttribute(Qt::WA_DeleteOnClose, false);
  buildForm();
  buildMenu();

  editFont = QFont(QStringLiteral("Courier New"));
  editFont.setPixelSize(15);
  editFont.setStyleStrategy(QFont::NoAntialias);
  changed = true;
  edit.clearSelection();
  // Gives the form its first layout with the header hidden. It needs the widgets from buildForm,
  // but copes with a pane image that does not exist yet.
  retractButtonClick();
  resPos->setText(QStringLiteral("1"));
  // The list starts at 6, so index 4 is the entry for 10. With signals on, fontSizeBoxChange would
  // replace the pixel size set above.
  fontSizeBox->blockSignals(true);
  fontSizeBox->setCurrentIndex(4);  // "10"; the font itself keeps its size
  fontSizeBox->blockSignals(false);
  // A new editor starts in the typing mode of its alignment window. The box is set with signals
  // blocked because edit.overwrite already has the value.
  const bool over = ow && ow->overwriteMode;
  edit.overwrite = over;
  typeMode->blockSignals(true);
  typeMode->setCurrentIndex(over ? 1 : 0);
  typeMode->blockSignals(false);

  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
  autoScroll_ = new QTimer(this);
  autoScroll_->setInterval(40);
  connect(autoScroll_, &QTimer::timeout, this, guarded([this] { autoScrollStep(); }));
  readTimer_ = new QTimer(this);
  readTimer_->setSingleShot(true);
  connect(readTimer_, &QTimer::timeout, this, guarded([this] { readBackStep(); }));

  // This connection is kept because the application object outlives the editor; the destructor
  // cuts it before the base classes start to go.
  focusConnection_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });

  // The owner frees its editors with itself.
  if (owner) {
    QPointer<TEditSeq> self(this);
    connect(owner, &QObject::destroyed, this, [self] {
      if (!self) return;
      // A read-back in progress ends after its current sound.
      self->stopRequested = true;
      // Clearing the flag means there is no unsaved work to ask about once the owner is gone.
      // Deletion is left to the event loop, as this runs inside a signal.
      self->changed = false;
      if (auto* sub = qobject_cast<QMdiSubWindow*>(self->parentWidget())) sub->deleteLater();
      else self->deleteLater();
    });
  }

  if (ow) connect(ow, &TAlignForm::recordsRestored, this, guarded([this] { recordsRestored(); }));
  // Closing the alignment takes the editor along: the editor's question comes first.
  setClosesWith(ow);

  // With a main window the form becomes one of its child windows; without one it shows by itself.
  // The code below handles both by looking for a subwindow as parent.
  AlignMainWindow* mw = ow ? ow->mainWindow : nullptr;
  if (mw) mw->addChildWindow(this);
  else show();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    // Its size is its layout's: never maximised with the window before it.
    if (sub->isMaximized()) sub->showNormal();
    // The title bar belongs to the subwindow, so its events must be watched there for eventFilter
    // to see the double click that rolls the editor up.
    sub->installEventFilter(this);
    sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMaximizeButtonHint);
  } else {
    installEventFilter(this);
  }
  // Repeated now that a subwindow may surround the form: the layout made earlier in the
  // constructor could not add the frame's share to the size.
  setClientHeight(height());
}

TEditSeq::~TEditSeq() {
  // The widgets go after this class: no signal may reach it then.
  QObject::disconnect(focusConnection_);
}

// Creates the widgets at fixed positions. Object names matter here, because the header boxes are
// looked up by them further down. Heights and button rows are provisional until expandButtonClick
// or retractButtonClick sets them.
void TEditSeq::buildForm() {
  resize(kClientWidth, 319);
  auto* font12 = new QFont(QStringLiteral("Courier New"));
  font12->setPixelSize(12);

  // The header area lies below the top panel, which covers it while it is hidden.
  struct Row {
    const char* caption;
    const char* name;
    int top, height;
    bool rich;
  };
  // One container holds the header rows so a maximised or tiled editor shows none of
  // them while they are hidden.
  headerArea_ = new QWidget(this);
  headerArea_->setObjectName("headerArea");
  headerArea_->setGeometry(0, 0, kClientWidth, 700);
  QWidget* const host = headerArea_;
  const Row rows[] = {{"LOCUS:", "locusBox", 250, 21, false},     {"DEFINITION:", "defBox", 274, 40, true},
                      {"ACCESSION:", "accBox", 317, 21, false},   {"PID or NID:", "sidBox", 317, 21, false},
                      {"DBSOURCE:", "dbsBox", 341, 40, true},     {"KEYWORDS:", "kwdBox", 384, 40, true},
                      {"SOURCE:", "srcBox", 427, 40, true},       {"REFERENCES:", "refBox", 470, 60, true},
                      {"COMMENT:", "commentBox", 533, 60, true},  {"FEATURES:", "featBox", 596, 80, true}};
  for (const Row& r : rows) {
    // The accession and PID boxes share one line, so both are 220 wide and the PID pair starts at
    // x 320 instead of 6.
    const bool pid = std::string_view(r.name) == "sidBox";
    const bool acc = std::string_view(r.name) == "accBox";
    label(host, r.caption, pid ? 320 : 6, r.top + 3);
    QWidget* w;
    if (r.rich) {
      auto* pe = new QPlainTextEdit(host);
      pe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      pe->setGeometry(90, r.top, 503, r.height);
      w = pe;
    } else {
      auto* le = new QLineEdit(host);
      le->setFont(*font12);
      le->setGeometry(pid ? 395 : 90, r.top, pid || acc ? 220 : 525, r.height);
      w = le;
    }
    w->setObjectName(QString::fromLatin1(r.name));
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
      connect(pe, &QPlainTextEdit::textChanged, this, [this] { changed = true; });
    else
      connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, this, [this] { changed = true; });
  }
  delete font12;
  // Each name must match one in the table above. A misspelt one gives a null pointer, which the
  // button loop or a later fill would dereference.
  locusBox = findChild<QLineEdit*>("locusBox");
  accBox = findChild<QLineEdit*>("accBox");
  sidBox = findChild<QLineEdit*>("sidBox");
  defBox = findChild<QPlainTextEdit*>("defBox");
  dbsBox = findChild<QPlainTextEdit*>("dbsBox");
  kwdBox = findChild<QPlainTextEdit*>("kwdBox");
  srcBox = findChild<QPlainTextEdit*>("srcBox");
  refBox = findChild<QPlainTextEdit*>("refBox");
  commentBox = findChild<QPlainTextEdit*>("commentBox");
  featBox = findChild<QPlainTextEdit*>("featBox");
  // SpeedButton1..7: KEYWORDS, DEFINITION, SOURCE, REFERENCES, FEATURES, DBSOURCE, COMMENT.
  QPlainTextEdit* fields[7] = {kwdBox, defBox, srcBox, refBox, featBox, dbsBox, commentBox};
  // The number passed on is i + 1, and SpeedButtonClick looks it up in an array of its own, so
  // both arrays must keep the same order.
  for (int i = 0; i < 7; ++i) {
    auto* b = new QToolButton(host);
    b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
    b->setText(QStringLiteral("..."));
    b->setGeometry(595, fields[i]->y(), 20, 20);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, guarded([this, i] { SpeedButtonClick(i + 1); }));
    SpeedButton[i] = b;
  }

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(0, 247, kClientWidth, 2);

  // Created after the header area and therefore stacked above it; the filled background is what
  // hides the header rows underneath.
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setAutoFillBackground(true);
  Panel1->setGeometry(0, 0, kClientWidth, 319);

  label(Panel1, "Name:", 8, 8);
  seqName = new QLineEdit(Panel1);
  seqName->setObjectName("seqName");
  seqName->setGeometry(52, 5, 260, 21);
  connect(seqName, &QLineEdit::textChanged, this, [this] { changed = true; });
  seqLabel = display(Panel1, "seqLabel", 330, 8, 280);

  label(Panel1, "Sequence Type:", 8, 34);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName("ComboBox1");
  // Editable, so a record whose type text is not in the list still shows it unchanged.
  ComboBox1->setEditable(true);
  ComboBox1->addItems({"Unknown", "DNA", "RNA", "Nucleic Acid", "Protein", "Comments", "Sequence Mask",
                       "RNA Structure Mask"});
  ComboBox1->setGeometry(100, 30, 150, 22);
  connect(ComboBox1, &QComboBox::currentTextChanged, this, guarded([this] { PaintEditPane(); }));
  lockSeqCheck = new QCheckBox(QStringLiteral("Lock sequence"), Panel1);
  lockSeqCheck->setObjectName("lockSeqCheck");
  lockSeqCheck->setGeometry(262, 32, 110, 18);
  // The lock takes effect in the pane at once, but reaches the record's gapsLocked only with
  // Apply.
  connect(lockSeqCheck, &QCheckBox::toggled, this, [this](bool on) {
    edit.locked = on;
    changed = true;
  });
  typeMode = new QComboBox(Panel1);
  typeMode->setObjectName("typeMode");
  typeMode->addItems({"Insert", "Overwrite"});
  typeMode->setGeometry(380, 30, 100, 22);
  connect(typeMode, &QComboBox::currentIndexChanged, this, guarded([this] { typeModeChange(); }));

  label(Panel1, "Length:", 8, 62);
  lengthWin = display(Panel1, "lengthWin", 54, 62, 62);
  label(Panel1, "True Length:", 118, 62);
  trueLengthWin = display(Panel1, "trueLengthWin", 196, 62, 62);
  label(Panel1, "Position:", 262, 62);
  resPos = display(Panel1, "resPos", 318, 62, 84);
  label(Panel1, "True Position:", 404, 62);
  trueResPos = display(Panel1, "trueResPos", 488, 62, 62);
  fontSizeBox = new QComboBox(Panel1);
  fontSizeBox->setObjectName("fontSizeBox");
  // Filled before the signal is connected: adding the first item to an empty box selects it, which
  // would otherwise run fontSizeBoxChange during construction.
  for (int s = 6; s <= 16; ++s) fontSizeBox->addItem(QString::number(s));
  fontSizeBox->setGeometry(556, 58, 56, 25);
  connect(fontSizeBox, &QComboBox::currentIndexChanged, this, guarded([this] { fontSizeBoxChange(); }));

  editWinPanel = new QFrame(Panel1);
  editWinPanel->setObjectName("editWinPanel");
  editWinPanel->setFrameShape(QFrame::Box);
  editWinPanel->move(4, 88);
  textScroll = new QScrollBar(Qt::Vertical, Panel1);
  textScroll->setObjectName("textScroll");
  textScroll->move(597, 88);
  connect(textScroll, &QScrollBar::valueChanged, this, guarded([this] { textScrollChange(); }));

  // An edit of zero size that holds the keyboard focus for the pane, which is drawn and not a text
  // widget. The event filter takes its keys and passes them to the pane.
  Edit2 = new QLineEdit(Panel1);
  Edit2->setObjectName("Edit2");
  Edit2->setGeometry(0, 0, 0, 0);
  Edit2->installEventFilter(this);

  // The y of 0 is a placeholder; placeButtons moves the row to the bottom of the panel. The show
  // and hide buttons share one place, since just one of them is visible at a time.
  auto button = [this](const char* text, const char* name, int x, int w) {
    auto* b = new QPushButton(QString::fromLatin1(text), Panel1);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 0, w, 25);
    return b;
  };
  applyButton = button("Apply", "applyButton", 8, 75);
  applyCloseButton = button("Apply and Close", "applyCloseButton", 88, 110);
  cancelButton = button("Cancel", "cancelButton", 203, 75);
  expandButton = button("Show GenBank Fields", "expandButton", 470, 140);
  retractButton = button("Hide GenBank Fields", "retractButton", 470, 140);
  inColorCheck = new QCheckBox(QStringLiteral("Color"), Panel1);
  inColorCheck->setObjectName("inColorCheck");
  inColorCheck->setGeometry(290, 0, 70, 25);
  connect(applyButton, &QPushButton::clicked, this, guarded([this] { applyButtonClick(); }));
  connect(applyCloseButton, &QPushButton::clicked, this, guarded([this] { applyCloseButtonClick(); }));
  connect(cancelButton, &QPushButton::clicked, this, guarded([this] { cancelButtonClick(); }));
  connect(expandButton, &QPushButton::clicked, this, guarded([this] { expandButtonClick(); }));
  connect(retractButton, &QPushButton::clicked, this, guarded([this] { retractButtonClick(); }));
  // Uses clicked, not toggled, so that InitEditPane can set the box from the ini file without
  // writing the value straight back.
  connect(inColorCheck, &QCheckBox::clicked, this, guarded([this] { inColorCheckClick(); }));
}

void TEditSeq::buildMenu() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  using plat::MenuDecl;
  // A handler is wrapped only when one is given; separators and the menus themselves keep an empty
  // one.
  auto decl = [](const char* caption, const char* name, std::function<void()> h = {}, const char* keys = "") {
    MenuDecl d;
    d.caption = caption;
    d.name = name;
    if (h) d.handler = [h] { plat::guard(h); };
    d.shortcut = keys;
    return d;
  };
  MenuDecl editMenu = decl("&Edit", "Edit1");
  editMenu.groupIndex = 1;
  editMenu.items = {decl("Undo", "Undo1", [this] { Undo1Click(); }),
                    decl("Cu&t", "Cut1", [this] { Cut1Click(); }, "Ctrl+X"),
                    decl("&Copy", "Copy1", [this] { Copy1Click(); }, "Ctrl+C"),
                    decl("&Paste", "Paste1", [this] { Paste1Click(); }, "Ctrl+V"),
                    decl("-", "N1"),
                    decl("Select All", "SelectAll1", [this] { SelectAll1Click(); }),
                    decl("Read Sequence Back (Press escape to cancel)", "ReadSequenceBack1",
                         [this] { ReadSequenceBack1Click(); })};
  MenuDecl window = decl("&Window", "Window1");
  window.groupIndex = 4;
  // Builds a handler that looks for the frame when the command is chosen, not now, because the
  // alignment window may have closed by then. Without a frame the command does nothing.
  auto arrange = [this](bool tile) {
    return [this, tile] {
      AlignMainWindow* mw = ownerWindow ? ownerWindow->mainWindow : nullptr;
      auto* frame = mw ? qobject_cast<plat::MdiFrame*>(mw->frameWidget()) : nullptr;
      if (!frame) return;
      if (tile) frame->tile();
      else frame->cascade();
    };
  };
  window.items = {decl("Tile", "Tile1", arrange(true)), decl("Cascade", "Cascade1", arrange(false))};
  MenuDecl help = decl("Help", "Help1");
  help.groupIndex = 5;
  help.items = {decl("Contents", "Contents1",
                     [this] {
                       if (ownerWindow && ownerWindow->mainWindow) ownerWindow->mainWindow->helpContents();
                     }),
                decl("-", "N2"),
                decl("About", "About1", [this] {
                  if (ownerWindow && ownerWindow->mainWindow) ownerWindow->mainWindow->showAbout();
                })};
  items_ = plat::buildMenuBar(MainMenu1, {editMenu, window, help});
  item("Undo1")->setEnabled(false);
  // Without a frame to merge into, the bar stands above the panel.
  MainMenu1->setGeometry(0, 0, kClientWidth, 0);
  // The bar is hidden, so its shortcuts would not fire from it. The loop below adds the commands
  // to the form itself, with a context limited to the form and its children, so that Ctrl+C in one
  // editor does not compete with the same key in another.
  MainMenu1->hide();
  addActions(MainMenu1->actions());
  for (auto& [name, a] : items_)
    if (!a->menu()) {
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(a);
    }
}

// Returns null for an unknown name, so a caller that uses the result directly must pass a name
// declared in buildMenu.
QAction* TEditSeq::item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

QString TEditSeq::caption() const { return windowTitle(); }

// The size is wanted for the form, but the subwindow has to be resized, so the frame's share is
// measured first: a subwindow 350 high around a form of 319 adds 31, and a request for 400 makes
// it 431.
void TEditSeq::setClientHeight(int h) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    const int dw = sub->width() - width(), dh = sub->height() - height();
    sub->resize(kClientWidth + dw, h + dh);
  }
  resize(kClientWidth, h);
}

// ---------------------------------------------------------------- openers

void TEditSeq::fillFrom(const docs::seqStruct* rec, int index, int count) {
  // A null record opens an empty editor; index is not used then. With 5 sequences in the alignment
  // the label reads "6 out of 6".
  if (!rec) {
    isNewSequence = true;
    sequenceIndex = count + 1;
    seqLabel->setText(QStringLiteral("Sequence: %1 out of %2").arg(count + 1).arg(count + 1));
    lengthWin->clear();
    trueLengthWin->clear();
    resPos->clear();
    trueResPos->clear();
    // Nothing typed yet: nothing to apply.
    rememberSynced();
    return;
  }
  isNewSequence = false;
  sequenceIndex = index;
  // The id, not the index, ties the editor to its record: records may be added, removed or moved
  // while the editor is open, and Apply searches by id.
  recordId_ = rec->id;
  seqLabel->setText(QStringLiteral("Sequence: %1 out of %2").arg(index + 1).arg(count));
  edit.text = rec->data.residues.str();
  seqName->setText(plat::fromDocText(rec->title));
  // Blocked because a type change repaints the pane, and the openers call this before InitEditPane
  // has laid the pane out.
  ComboBox1->blockSignals(true);
  ComboBox1->setCurrentText(plat::fromDocText(rec->typeText));
  ComboBox1->blockSignals(false);
  lengthWin->setText(QString::number(edit.text.size()));
  trueLengthWin->setText(QString::number(seqedit::trueCount(edit.text, edit.text.size())));
  // The ten fields and the ten boxes must stand in the same order, here as in storeHeaders and
  // headerTexts; a swap would write one field into another.
  const std::string* h[10] = {&rec->locus,    &rec->definition, &rec->accession, &rec->pidNid,  &rec->dbSource,
                              &rec->keywords, &rec->source,     &rec->reference, &rec->comment, &rec->features};
  QWidget* w[10] = {locusBox, defBox, accBox, sidBox, dbsBox, kwdBox, srcBox, refBox, commentBox, featBox};
  for (int i = 0; i < 10; ++i) {
    // Keeps the record's own bytes beside the shown text. storedText needs them to give back an
    // untouched field exactly and to choose the line ends of an edited one.
    shownHeaders_[i] = *h[i];
    setWidgetText(w[i], shownText(*h[i]));
  }
  // Goes before rememberSynced, which reads the state back from the box. A change here also sets
  // edit.locked through the toggled signal.
  lockSeqCheck->setChecked(rec->gapsLocked);
  rememberSynced();
}

// Takes a snapshot of what the editor and the record agree on. The header fields are not in it,
// because shownHeaders_ plays that part for them.
void TEditSeq::rememberSynced() {
  synced_.title = plat::toDocText(seqName->text());
  synced_.typeText = plat::toDocText(ComboBox1->currentText());
  synced_.residues = edit.text;
  synced_.locked = lockSeqCheck->isChecked();
}

// Compares the contents themselves, so an edit that was typed and then taken back counts as no
// change. Headers are compared in their stored form, where an untouched box yields its original
// bytes.
bool TEditSeq::holdsSynced() const {
  if (synced_.title != plat::toDocText(seqName->text()) || synced_.typeText != plat::toDocText(ComboBox1->currentText()) ||
      synced_.locked != lockSeqCheck->isChecked() || synced_.residues != edit.text)
    return false;
  std::string h[10];
  storeHeaders(h);
  for (int i = 0; i < 10; ++i)
    if (h[i] != shownHeaders_[i]) return false;
  return true;
}

// Fills the editor before laying out and painting the pane, since both work on the text. The
// header area opens last, if the previous editor of this window was closed with it open; expanding
// resizes the pane and paints it again.
TEditSeq* TEditSeq::OpenNew(TAlignForm& owner) {
  auto* ed = new TEditSeq(&owner, &owner);
  ed->setWindowTitle(QStringLiteral("New Sequence: ") + plat::fromDocText(owner.doc.fileName));
  ed->fillFrom(nullptr, -1, owner.doc.seqCount());
  ed->InitEditPane();
  ed->PaintEditPane();
  if (owner.editorExpanded) ed->expandButtonClick();
  return ed;
}

TEditSeq* TEditSeq::OpenRecord(TAlignForm& owner, int index) {
  // An index outside the document gives null, which OpenAtCursor passes on to its caller.
  if (index < 0 || index >= owner.doc.seqCount()) return nullptr;
  const docs::seqStruct& rec = owner.doc[index];
  auto* ed = new TEditSeq(&owner, &owner);
  ed->setWindowTitle(QStringLiteral("Edit ") + plat::fromDocText(rec.title) + QStringLiteral(": ") +
                     plat::fromDocText(owner.doc.fileName));
  ed->fillFrom(&rec, index, owner.doc.seqCount());
  ed->InitEditPane();
  ed->PaintEditPane();
  if (owner.editorExpanded) ed->expandButtonClick();
  return ed;
}

TEditSeq* TEditSeq::OpenAtCursor(TAlignForm& owner) {
  TEditSeq* ed = OpenRecord(owner, owner.doc.cursorSeq);
  if (!ed) return nullptr;
  ed->edit.setCaret(owner.doc.cursorColumn);
  ed->LayoutEditPane();
  ed->scrollTo(int(ed->edit.selStart / ed->geo.residuesPerLine) * 3);
  ed->paneActive = true;
  ed->Edit2->setFocus();
  ed->PaintEditPane();
  return ed;
}

void TEditSeq::InitEditPane() {
  const plat::IniFile ini(kIni);
  const bool inColor = ini.readBool(kSection, kInColor, false);
  inColorCheck->setChecked(inColor);
  colorOn = inColor;
  // The height of the outer window, frame included, which RollUp hands over to restore the window
  // from its rolled-up state.
  savedHeight = plat::outerWindow(*this)->height();
  paneActive = true;
  LayoutEditPane();
  // Sends a press and a release through the pane's own mouse handlers, as if the user had clicked
  // near its left edge. The point depends on the line height, so the layout has to come first.
  editWinImageMouseDown(1, 2 * geo.lineHeight + 5, false);
  editWinImageMouseUp(1, 2 * geo.lineHeight + 5);
}

// ---------------------------------------------------------------- apply

TAlignForm* TEditSeq::applyTarget() const {
  TAlignForm* w = ownerWindow.data();
  // In a split view, changes go to the main window even when the editor was opened from its
  // partner. The result is null once the alignment window is gone.
  if (w && w->isSplitPartner && w->splitMain) w = w->splitMain;
  return w;
}

void TEditSeq::storeHeaders(std::string (&out)[10]) const {
  const QWidget* w[10] = {locusBox, defBox, accBox, sidBox, dbsBox, kwdBox, srcBox, refBox, commentBox, featBox};
  for (int i = 0; i < 10; ++i) out[i] = storedText(widgetText(w[i]), shownHeaders_[i]);
}

namespace {
// Fills the struct by position, so the order must follow the box order of storeHeaders.
docs::HeaderTexts headerTexts(std::string (&h)[10]) {
  return {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8], h[9]};
}
int indexOfRecord(const docs::AlignDocument& doc, uint64_t id) {
  // Id 0 means that the editor has no record; recordsRestored sets it when undo removes one.
  if (id == 0) return -1;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc.seqs[size_t(i)]->id == id) return i;
  return -1;
}
}  // namespace

void TEditSeq::ApplyNewSequence() {
  TAlignForm* target = applyTarget();
  if (!target) {
    plat::showMessage("The alignment window of this sequence has been closed.");
    // The user has already seen the message. The throw leaves applyButtonClick before it clears
    // the changed flag, and makes askSaveWork keep the editor open.
    throw plat::SilentAbort();
  }
  const std::string title = plat::toDocText(seqName->text());
  std::string type = plat::toDocText(ComboBox1->currentText());
  int32_t cls = seqedit::residueClassOf(type);
  // For the type "Unknown", both the type text and the class are decided from the residues, and
  // the record is stored with that choice.
  if (type == "Unknown") {
    const seqedit::TypeChoice t = seqedit::decideUnknownType(edit.text);
    type = t.typeText;
    cls = t.residueClass;
  }
  std::string h[10];
  storeHeaders(h);
  // At the 20000 limit this shows its message and aborts: the editor keeps everything.
  docs::seqStruct& rec = target->doc.addSequence(title, edit.text, type, cls, headerTexts(h), true);
  rec.gapsLocked = lockSeqCheck->isChecked();
  // The document takes this record as its structure mask only when it has none; an existing one is
  // not replaced.
  if (cls == docs::ClassStructureMask && !target->doc.structureMask) target->doc.structureMask = &rec;
  target->RepaintSequences();
  target->partnerRepaints();
  // From here on the editor belongs to the new record: with the id kept and isNewSequence cleared,
  // another Apply updates it instead of adding a second copy.
  recordId_ = rec.id;
  // The stored headers become the new originals, so that later comparisons and line ends follow
  // what the record now holds.
  for (int i = 0; i < 10; ++i) shownHeaders_[i] = h[i];
  rememberSynced();
  isNewSequence = false;
  sequenceIndex = target->doc.seqCount() - 1;
  changed = true;
}

void TEditSeq::ApplyToSequence() {
  TAlignForm* target = applyTarget();
  // Searched again at each Apply, because the position seen when the editor opened may since have
  // changed.
  const int index = target ? indexOfRecord(target->doc, recordId_) : -1;
  if (index < 0) {
    // The record was deleted (or its window closed) since the editor opened.
    plat::showMessage("The sequence being edited is no longer in the alignment.\nUse Apply on a new sequence instead.");
    throw plat::SilentAbort();
  }
  const std::string title = plat::toDocText(seqName->text());
  const std::string type = plat::toDocText(ComboBox1->currentText());
  const int32_t cls = seqedit::residueClassOf(type);
  std::string h[10];
  storeHeaders(h);
  docs::seqStruct& rec = target->doc[index];
  if (cls == docs::ClassStructureMask && !target->doc.structureMask) target->doc.structureMask = &rec;
  target->ReplaceSequence(index, title, edit.text, type, cls, headerTexts(h));
  rec.gapsLocked = lockSeqCheck->isChecked();
  target->RepaintSequences();
  target->partnerRepaints();
  for (int i = 0; i < 10; ++i) shownHeaders_[i] = h[i];
  rememberSynced();
  sequenceIndex = index;
  isNewSequence = false;
  changed = true;
}

// Brings the editor back in line after the alignment has restored its records. There are three
// outcomes: the record is gone and the editor becomes one for a new sequence; it holds unapplied
// edits and only the position label changes; or it is filled again from the record.
void TEditSeq::recordsRestored() {
  TAlignForm* target = applyTarget();
  // During a read-back the text must stay as it is, since the reading position refers to it; a new
  // sequence has no record to compare with.
  if (!target || isNewSequence || readingBack) return;
  const docs::AlignDocument& doc = target->doc;
  const int index = indexOfRecord(doc, recordId_);
  if (index < 0) {
    // Undo took the record away (it was added by this editor): Apply adds it again.
    isNewSequence = true;
    recordId_ = 0;
    sequenceIndex = doc.seqCount() + 1;
    seqLabel->setText(QStringLiteral("Sequence: %1 out of %1").arg(doc.seqCount() + 1));
    return;
  }
  if (!holdsSynced()) {
    // Changes not yet applied stay; the editor still writes to its record.
    sequenceIndex = index;
    seqLabel->setText(QStringLiteral("Sequence: %1 out of %2").arg(index + 1).arg(doc.seqCount()));
    return;
  }
  const int64_t caret = edit.selStart;
  fillFrom(&doc[index], index, doc.seqCount());
  // The restored text may be shorter than the old one, so the caret is held to its end: a caret at
  // 120 in a text of 100 goes to 100.
  edit.setCaret(std::min<int64_t>(caret, edit.length()));
  PaintEditPane();
}

void TEditSeq::applyButtonClick() {
  if (isNewSequence) ApplyNewSequence();
  else ApplyToSequence();
  // Reached only when Apply did not throw, so a failed one leaves the flag set and the editor
  // still counts as changed.
  isNewSequence = false;
  changed = false;
}

void TEditSeq::applyCloseButtonClick() {
  applyButtonClick();
  changed = false;
  close();
}

void TEditSeq::cancelButtonClick() {
  changed = false;  // what the editor holds is given up: its close asks nothing
  close();
}

bool TEditSeq::closeQuery() {
  // A close ends a read-back at once; the question about the edits follows.
  stopReadBack();
  return true;
}

// The flag alone is too coarse: the constructor, and filling the boxes, set it too. Comparing with
// the last synced state keeps an editor that was merely opened from asking.
bool TEditSeq::hasUnsavedWork() const { return changed && !holdsSynced(); }

bool TEditSeq::askSaveWork() {
  // The sound stops before the question: the user answers in silence.
  stopReadBack();
  // Cancel (also Esc or the box's close button) keeps the editor open with its texts.
  const plat::Button b = plat::messageBox("Update Sequence Before Closing?", "Update First?",
                                          plat::Yes | plat::No | plat::Cancel, plat::Icon::Question);
  if (b != plat::Yes && b != plat::No) return false;
  // A failed Apply (limit, record gone) keeps the editor open with its texts.
  if (b == plat::Yes && !plat::guard([this] { applyButtonClick(); })) return false;
  changed = false;
  return true;
}

void TEditSeq::formClose() {
  // Deletion waits for the event loop, so the timers are stopped first; otherwise a tick could
  // still reach an editor that has closed.
  readTimer_->stop();
  autoScroll_->stop();
  Timer1->stop();
  const bool shown = headerShown();
  if (ownerWindow) {
    // Hands the state of the header area to the alignment window and the main window, where the
    // next editor opened from this window finds it.
    ownerWindow->editorExpanded = shown;
    if (ownerWindow->mainWindow) ownerWindow->mainWindow->setEditorExpandedDefault(shown);
  }
  // Deleting the subwindow takes the form with it, as its child; a form without one deletes
  // itself.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->deleteLater();
  else deleteLater();
}

// ---------------------------------------------------------------- header area

bool TEditSeq::headerShown() const { return expandButton->isHidden(); }

// Works from the current panel height, so the panel must be resized before the call. A panel of
// 319 with buttons of 25 puts the row at 291 and leaves 291 - 88 - 3 = 200 for the pane; with the
// header shown, a panel of 247 leaves 128.
void TEditSeq::placeButtons() {
  const int top = Panel1->height() - applyButton->height() - 3;
  for (QWidget* w : std::initializer_list<QWidget*>{applyButton, applyCloseButton, cancelButton, inColorCheck,
                                                    expandButton, retractButton})
    w->move(w->x(), top);
  const int paneHeight = std::max(10, top - editWinPanel->y() - 3);
  editWinPanel->resize(591, paneHeight);
  textScroll->resize(18, paneHeight);
  if (editWinImage) editWinImage->setGeometry(1, 1, editWinPanel->width() - 2, paneHeight - 2);
}

void TEditSeq::expandButtonClick() {
  // The panel shrinks to end just above the LOCUS row, which uncovers the header rows: 250 - 3
  // gives a panel height of 247, and the form grows to 596 + 80 + 3 = 679.
  Bevel1->move(0, locusBox->y() - 3);
  Bevel1->show();
  Panel1->resize(kClientWidth, Bevel1->y());
  placeButtons();
  setClientHeight(featBox->y() + featBox->height() + 3);
  expandButton->hide();
  retractButton->show();
  headerArea_->show();
  for (QWidget* w : std::initializer_list<QWidget*>{locusBox, defBox, accBox, sidBox, dbsBox, kwdBox, srcBox, refBox,
                                                    commentBox, featBox})
    w->setFocusPolicy(Qt::StrongFocus);
  PaintEditPane();
}

void TEditSeq::retractButtonClick() {
  const int fontBoxBottom = fontSizeBox->y() + fontSizeBox->height();
  // The font box ends at 58 + 25 = 83, and 83 * 3.85542 cut to a whole number is 319, the height
  // the panel was created with. The form then ends just below the buttons, again at 319.
  Panel1->resize(kClientWidth, int(fontBoxBottom * 3.85542));
  Bevel1->move(0, Panel1->height() - 5);
  Bevel1->hide();
  placeButtons();
  setClientHeight(applyCloseButton->y() + applyCloseButton->height() + 3);
  expandButton->show();
  retractButton->hide();
  headerArea_->hide();
  // The header boxes take no focus while they are hidden; expandButtonClick gives it back to them.
  for (QWidget* w : std::initializer_list<QWidget*>{locusBox, defBox, accBox, sidBox, dbsBox, kwdBox, srcBox, refBox,
                                                    commentBox, featBox})
    w->setFocusPolicy(Qt::NoFocus);
  // The first call comes from the constructor, when there may be no image to paint on.
  if (editWinImage) PaintEditPane();
}

void TEditSeq::SpeedButtonClick(int n) {
  static const char* const kField[7] = {"KEYWORDS", "DEFINITION", "SOURCE", "REFERENCES",
                                        "FEATURES", "DBSOURCE",   "COMMENT"};
  QPlainTextEdit* fields[7] = {kwdBox, defBox, srcBox, refBox, featBox, dbsBox, commentBox};
  if (n < 1 || n > 7) return;
  AlignMainWindow* mw = ownerWindow ? ownerWindow->mainWindow : nullptr;
  if (!mw) return;
  // The busy cursor is made for FEATURES only and lasts until this method returns.
  std::optional<plat::BusyCursor> busy;
  if (n == 5) busy.emplace();
  mw->editFieldInTextWindow(this, plat::toDocText(seqName->text()) + " " + kField[n - 1] + " field", fields[n - 1]);
}

void TEditSeq::fontSizeBoxChange() {
  const int size = fontSizeBox->currentText().toInt();
  // From the first choice on, a point size replaces the pixel size set in the constructor. Text
  // that is not a number reads as 0 and leaves the font alone.
  if (size > 0) editFont.setPointSize(size);
  PaintEditPane();
}

void TEditSeq::inColorCheckClick() {
  plat::IniFile(kIni).writeBool(kSection, kInColor, inColorCheck->isChecked());
  // The click may have taken the focus, so it goes back to the hidden edit; otherwise typed keys
  // would no longer reach the pane.
  Edit2->setFocus();
  PaintEditPane();
}

void TEditSeq::RollUp() { plat::rollUpOrDown(*this, savedHeight); }

// ---------------------------------------------------------------- read-back

void TEditSeq::ReadSequenceBack1Click() {
  // A second request during a read-back is ignored; it would reset the position in the middle of
  // the run.
  if (readingBack) return;
  const std::string program = ownerWindow ? ownerWindow->programDir : plat::programFolder();
  soundFolder_ = plat::joinPath(program, "sounds");
  stopRequested = false;
  readingBack = true;
  edit.busy = true;  // no edit may run between two sounds
  edit.readBackRange(readPos_, readLast_);
  // The first step runs from the event loop, like the later ones, and not inside the menu command.
  readTimer_->start(0);
}

void TEditSeq::readBackStep() {
  if (!readingBack) return;
  // Positions count from 1 and readLast_ is still read. The check against the length keeps the
  // text access below within bounds.
  if (stopRequested || readPos_ > readLast_ || readPos_ > edit.length()) {
    endReadBack();
    return;
  }
  // Residue c lies between carets c - 1 and c: for c = 5 the selection runs from 4 to 5 and the
  // sound is that of text[4].
  const int64_t c = readPos_++;
  edit.select(c - 1, c);
  PaintEditPane();
  const std::string file = seqedit::soundFileFor(soundFolder_, edit.text[size_t(c - 1)],
                                                 [](const std::string& p) { return plat::fileExists(p); });
  // The next residue once the sound has ended, after pending input (Escape, a close).
  QPointer<TEditSeq> self(this);
  // The player may finish after the editor has been deleted, so the callback holds a guarded
  // pointer and does nothing when it is null.
  plat::soundPlayer().play(file, [self] {
    if (self) self->readTimer_->start(0);
  });
}

void TEditSeq::stopReadBack() {
  if (!readingBack) return;
  // The residue's sound may still be playing: it ends now, and its done finds no read-back.
  stopRequested = true;
  readTimer_->stop();
  plat::soundPlayer().stop();
  endReadBack();
}

// Ends both states together. If busy stayed set, the pane would go on refusing edits after the
// reading has stopped.
void TEditSeq::endReadBack() {
  readingBack = false;
  edit.busy = false;
}

// ---------------------------------------------------------------- events

bool TEditSeq::eventFilter(QObject* watched, QEvent* e) {
  if (plat::isCaptionDoubleClick(*this, watched, e)) {
    RollUp();
    return true;
  }
  if (e->type() == QEvent::ShortcutOverride && watched == Edit2) {
    // The hidden edit only holds the focus: the Edit menu's keys are the pane's.
    auto* ke = static_cast<QKeyEvent*>(e);
    for (auto k : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll,
                   QKeySequence::Undo})
      if (ke->matches(k)) {
        // Returning true keeps the line edit from claiming the key for its own copy or paste. Left
        // unaccepted, the key goes on to the menu command's shortcut.
        e->ignore();
        return true;
      }
  }
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Escape only leaves a request here; the next read-back step sees it and ends the run. The key
    // itself is still processed below.
    if (ke->key() == Qt::Key_Escape) stopRequested = true;
    if (watched == Edit2) {
      bool handled = false;
      plat::guard([&] {
        // Command keys get the first chance. What is left over reaches the pane as typed text only
        // while the pane is active.
        if (FormKeyDown(ke->key())) {
          handled = true;
          return;
        }
        if (!paneActive) return;
        // Combinations with Ctrl or Alt are not typed text and go on to the normal handling.
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return;
        if (ke->key() == Qt::Key_Backspace) {
          FormKeyPress(8);
          handled = true;
          return;
        }
        // The pane stores single bytes, so only a key whose text is exactly one cp1252 byte is
        // typed; arrow keys, for example, have an empty text and fall through.
        const std::string t = plat::toCp1252(ke->text());
        if (t.size() == 1) {
          FormKeyPress(static_cast<unsigned char>(t[0]));
          handled = true;
        }
      });
      // A handled key stops here, or the hidden edit would collect the typed text as well.
      if (handled) return true;
    }
  }
  return plat::ChildForm::eventFilter(watched, e);
}

void TEditSeq::keyPressEvent(QKeyEvent* e) {
  // Catches Escape when the focus is on another widget that let the key pass. It is not handed to
  // the base class.
  if (e->key() == Qt::Key_Escape) {
    stopRequested = true;
    return;
  }
  plat::ChildForm::keyPressEvent(e);
}
