/*
 * Shows one phylogenetic tree in a child window and lets the user rename leaves, turn groups,
 * print, save, or keep the tree with an alignment. A tree comes in through SetTree, and DrawTree
 * then lays it out into layout_ and asks for a repaint, which paints from that stored layout.
 * Layout also writes positions into the tree's own nodes, and both the click test and the group
 * boxes read them there, so a change to tree, font or panel size has to be followed by DrawTree.
 * Edits go either to the alignment that keeps the tree or into the modified flag, which decides
 * whether closing has something to save.
 */
#include "treeview/TtreeForm.h"

#include "documents/newick.h"
#include "platform/atomicfile.h"
#include "platform/startfolder.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/menus.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "treeview/TassociateTreeForm.h"
#include "treeview/treehost.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

namespace treeview {

// The picture: paints what is exposed of the last layout and passes clicks on.
class TreeCanvas : public QWidget {
 public:
  TreeCanvas(TtreeForm* form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("treeImage"));
    // Qt does not erase the background for an opaque widget, so paintTree has to fill the whole
    // exposed area itself before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    // No layout is computed here: a repaint after scrolling or uncovering reuses the one DrawTree
    // stored, and the event's rectangle limits the work.
    form_->paintTree(p, form_->layout_, 1, true, e->rect());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint at = e->position().toPoint();
    plat::guard([&] { form_->treeImageMouseUp(at.x(), at.y()); });
  }

 private:
  TtreeForm* form_;
};

}  // namespace treeview

using treeview::TreeCanvas;

namespace {

// Serves twice: as the font a new window starts with, and as the fixed yardstick by which
// Print1Click compares paper with screen, whatever font the user has chosen since.
QFont defaultLabelFont() {
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPointSize(8);
  return f;
}

}  // namespace

TtreeForm::TtreeForm(treeview::TreeHost* host, QWidget* parent) : plat::ChildForm(parent), host_(host) {
  setObjectName(QStringLiteral("treeForm"));
  setWindowTitle(QStringLiteral("Phylogenetic Tree"));
  // Its save question names its caption: no two open windows share one.
  keepCaptionUnique();
  setAttribute(Qt::WA_DeleteOnClose);
  // The font must be set before buildControls, which reads its family and size into the two boxes.
  // buildControls in turn must run before buildMenu, since it creates the menu bar.
  font_ = defaultLabelFont();
  buildControls();
  buildMenu();
  resize(765, 410 + menuBar_->sizeHint().height());
  // The frame takes the window in first; the check below looks for the QMdiSubWindow that is then
  // its parent.
  if (host_) host_->addTreeWindow(this);
  // Inside the frame the menus go to the frame's bar: the client area is the form's.
  // A child opened while the others are maximized opens maximized: resizing it would leave it
  // frameless at its own size over the others.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
    sub->resize(sub->size() - size() + QSize(765, 410));
}

TtreeForm::~TtreeForm() = default;

void TtreeForm::buildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  menuBar_ = new QMenuBar(this);
  outer->addWidget(menuBar_);

  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 2, 4, 2);
  fontBox = new QComboBox(bar);
  fontBox->setObjectName(QStringLiteral("fontBox"));
  fontBox->setEditable(true);
  fontBox->setFixedWidth(148);
  fontBox->setToolTip(QStringLiteral("Font for display window"));
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  fontBox->addItems(families);
  // findText gives -1 when the family is not installed, which leaves no line selected; the edit
  // text set next still shows the font's name.
  fontBox->setCurrentIndex(fontBox->findText(font_.family()));
  fontBox->setEditText(font_.family());
  fontSize = new QComboBox(bar);
  fontSize->setObjectName(QStringLiteral("fontSize"));
  fontSize->setFixedWidth(54);
  fontSize->setToolTip(QStringLiteral("Font Size for display window"));
  for (int s = 5; s <= 25; ++s) fontSize->addItem(QString::number(s));
  fontSize->setCurrentIndex(font_.pointSize() - 5);
  // Each call appends its button to the row at once, so the order of calls is the order on screen.
  auto tool = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    row->addWidget(b);
    return b;
  };
  row->addWidget(fontBox);
  row->addWidget(fontSize);
  BoldButton = tool("BoldButton", QStringLiteral("B"), QStringLiteral("Sequences in bold type"));
  distBtn = tool("distBtn", QStringLiteral("Distances"), QStringLiteral("View Distances"));
  noDistBtn = tool("noDistBtn", QStringLiteral("No Distances"), QStringLiteral("Don't View Distances"));
  // Qt groups auto-exclusive buttons by their parent: checking one of this pair releases the
  // other, while BoldButton, which is not auto-exclusive, stays independent.
  distBtn->setAutoExclusive(true);
  noDistBtn->setAutoExclusive(true);
  distBtn->setChecked(true);
  row->addStretch(1);
  outer->addWidget(bar);

  treePanel = new QScrollArea(this);
  treePanel->setObjectName(QStringLiteral("treePanel"));
  treePanel->setFrameShape(QFrame::NoFrame);
  // No horizontal bar is needed because DrawTree makes the picture exactly as wide as the
  // viewport.
  treePanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // DrawTree sizes the picture itself; a resizable widget would be stretched by the scroll area
  // against the height canvasHeight works out.
  treePanel->setWidgetResizable(false);
  treePanel->setBackgroundRole(QPalette::Base);
  treePanel->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
  treeImage = new TreeCanvas(this, treePanel);
  treePanel->setWidget(treeImage);
  // The filter sees the viewport's resize events and lays the tree out again. It goes in after
  // treeImage exists because DrawTree uses that at once.
  treePanel->viewport()->installEventFilter(this);
  outer->addWidget(treePanel, 1);

  // As a child of the picture the editor scrolls along with it, and node positions serve directly
  // as its coordinates.
  labelEdit = new QLineEdit(treeImage);
  labelEdit->setObjectName(QStringLiteral("labelEdit"));
  labelEdit->setFrame(false);
  labelEdit->setFont(font_);
  labelEdit->hide();
  labelEdit->installEventFilter(this);

  // These signals come from the user's own choice, not from values set in code. SetTree can
  // therefore check noDistBtn without causing a redraw, and makes its own DrawTree call.
  connect(fontBox, &QComboBox::textActivated, this, [this] { plat::guard([this] { fontBoxChange(); }); });
  connect(fontSize, &QComboBox::activated, this, [this] { plat::guard([this] { fontSizeChange(); }); });
  connect(BoldButton, &QToolButton::clicked, this, [this] { plat::guard([this] { BoldButtonClick(); }); });
  connect(distBtn, &QToolButton::clicked, this, [this] { plat::guard([this] { distBtnClick(); }); });
  connect(noDistBtn, &QToolButton::clicked, this, [this] { plat::guard([this] { noDistBtnClick(); }); });
}

void TtreeForm::buildMenu() {
  using plat::MenuDecl;
  auto it = [this](std::string caption, std::string name, void (TtreeForm::*fn)() = nullptr,
                   std::string shortcut = {}) {
    MenuDecl d;
    d.caption = std::move(caption);
    d.name = std::move(name);
    // An entry without a function, such as a separator line, gets no handler.
    if (fn) d.handler = [this, fn] { plat::guard([this, fn] { (this->*fn)(); }); };
    d.shortcut = std::move(shortcut);
    return d;
  };
  auto frame = [this](std::string caption, std::string name, void (treeview::TreeHost::*fn)(),
                      std::string shortcut = {}) {
    MenuDecl d;
    d.caption = std::move(caption);
    d.name = std::move(name);
    // The host is tested when the command is chosen, so the menu looks the same with or without a
    // frame.
    d.handler = [this, fn] { plat::guard([this, fn] { if (host_) (host_->*fn)(); }); };
    d.shortcut = std::move(shortcut);
    return d;
  };
  MenuDecl file;
  file.caption = "&File";
  file.name = "File1";
  file.items = {
      frame("&New Alignment", "NewAlignment1", &treeview::TreeHost::treeNewAlignment, "Ctrl+N"),
      frame("&Open ...", "Open1", &treeview::TreeHost::treeOpenFiles, plat::kOpenShortcut),
      frame("New from Clipboard", "NewfromClipboard1", &treeview::TreeHost::treeNewFromClipboard),
      frame("New Text", "NewText1", &treeview::TreeHost::treeNewText),
      frame("Open As &Text", "OpenAsText1", &treeview::TreeHost::treeOpenAsText),
      it("&Save", "Save1", &TtreeForm::Save1Click),
      it("&Save as ...", "Saveas1", &TtreeForm::Saveas1Click),
      it("Associate Tree With Alignment", "AssociateTreeWithAlignment1", &TtreeForm::AssociateTreeWithAlignment1Click),
      it("&Close", "Close1", &TtreeForm::Close1Click),
      it("-", "N1"),
      it("Print Setup", "PrintSetup1", &TtreeForm::PrintSetup1Click),
      it("&Print", "Print1", &TtreeForm::Print1Click, "Ctrl+P"),
      it("-", "N2"),
      frame("Exit", "Exit1", &treeview::TreeHost::treeExit),
  };
  items_ = plat::buildMenuBar(menuBar_, {file});
}

QAction* TtreeForm::item(const std::string& name) const {
  const auto f = items_.find(name);
  // An unknown name gives null, so callers test the result before using it.
  return f == items_.end() ? nullptr : f->second;
}

// ---- Reading and writing ----------------------------------------------------------------

int TtreeForm::ReadTree(const std::string& path) {
  // Binary mode hands the parser the file's bytes as they are, without line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    plat::showMessage("File not found");
    return -3;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadTreeText(path, bytes);
}

int TtreeForm::ReadTreeText(const std::string& path, std::string_view bytes) {
  // Parsing fills a local result. The window's tree, caption and path change only after both
  // checks pass, so a failed read leaves what was there before.
  docs::NewickParse p = docs::parseNewick(bytes);
  if (p.status == docs::NewickStatus::BadLength) {
    // A half-built tree is never kept: the window stays without one.
    plat::showMessage(docs::badLengthMessage(p.badText));
    return -4;
  }
  if (p.status != docs::NewickStatus::Ok) {
    plat::showMessage("File: " + path + "\n" + "does not appear to be a valid Phylip-formatted tree");
    return -2;
  }
  // This must be asked before the tree is moved out on the next line.
  const bool missing = docs::lengthMissing(p.tree);
  SetTree(std::move(p.tree), missing, "Phylogenetic Tree: " + plat::fileNameOf(path));
  treePath = path;
  return 1;
}

void TtreeForm::SetTree(docs::Tree t, bool lengthsMissing, const std::string& caption) {
  tree = std::move(t);
  modified = false;
  noDistance = lengthsMissing;
  // Layout needs lengths to place nodes, so a tree without them gets filled ones. noDistance
  // remembers that they are not data: it selects the legend note, and WriteTree passes it on to
  // the writer.
  if (noDistance) docs::fillPathLengths(tree);
  tree.lengthsMissing = noDistance;
  setWindowTitle(plat::fromDocText(caption));
  if (noDistance) noDistBtn->setChecked(true);
  DrawTree();
}

bool TtreeForm::WriteTree(const std::string& path) {
  const std::string text = docs::newickText(tree, !noDistance);
  treePath = path;
  std::string reason;
  if (!plat::writeFileAtomic(path, text, reason)) {
    plat::showMessage(plat::saveFailedText(path, reason));
    return false;
  }
  // Cleared only after the file is written: a failed save leaves the tree counted as unsaved.
  modified = false;
  return true;
}

// ---- Drawing ----------------------------------------------------------------------------

void TtreeForm::labelMetrics(QPainter* device, std::vector<int>& width, std::vector<int>& height) const {
  // Without a device the screen's metrics apply; for printing the same font is measured at the
  // printer's resolution.
  const QFontMetrics fm = device ? QFontMetrics(font_, device->device()) : QFontMetrics(font_);
  // Both lists are indexed by node number, with 0 for groups, so layout and hit testing can look
  // sizes up without a separate leaf index.
  width.assign(tree.nodes.size(), 0);
  height.assign(tree.nodes.size(), 0);
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    if (!tree.nodes[i].leaf) continue;
    width[i] = fm.horizontalAdvance(plat::fromDocText(tree.nodes[i].label));
    height[i] = fm.height();
  }
}

treeview::TreeLayout TtreeForm::layoutFor(int width, int height, double r, QPainter* metricsDevice) {
  treeview::LayoutInput in;
  in.width = width;
  in.height = height;
  in.r = r;
  const QFontMetrics fm = metricsDevice ? QFontMetrics(font_, metricsDevice->device()) : QFontMetrics(font_);
  in.textHeight = fm.height();
  std::vector<int> heights;
  labelMetrics(metricsDevice, in.labelWidth, heights);
  in.hideDistances = noDistBtn->isChecked();
  in.noDistance = noDistance;
  // layoutTree writes x and y into the nodes of tree, so the positions held there belong to
  // whichever layout ran last, screen or paper.
  treeview::TreeLayout out = treeview::layoutTree(tree, in);
  // Only screen sizes are kept, because clicks are tested against them; a paper layout must not
  // replace them.
  if (!metricsDevice) {
    labelWidth_ = std::move(in.labelWidth);
    labelHeight_ = std::move(heights);
  }
  return out;
}

// Rows smaller than a line of text would write labels over one another: a tall tree
// gets a taller picture and the panel scrolls.
int TtreeForm::canvasHeight() const {
  const int panel = treePanel->viewport()->height();
  int leaves = 0;
  for (const auto& n : tree.nodes) leaves += n.leaf ? 1 : 0;
  // 25 and 30 are the top and bottom margins layoutTree uses on screen. With 40 leaves and a
  // 13-pixel font the need is 55 + 520 = 575, which gives rows of exactly 13; a 400-pixel panel
  // then scrolls.
  const int need = 25 + 30 + leaves * QFontMetrics(font_).height();
  return std::max(panel, need);
}

void TtreeForm::DrawTree() {
  const int w = treePanel->viewport()->width();
  const int h = canvasHeight();
  // A taller picture can bring in the vertical scroll bar. That narrows the viewport, and its
  // resize event leads back here for a layout at the new width.
  if (treeImage->width() != w || treeImage->height() != h) treeImage->resize(w, h);
  layout_ = tree.nodes.empty() ? treeview::TreeLayout{} : layoutFor(w, h, 1, nullptr);
  treeImage->update();
}

void TtreeForm::paintTree(QPainter& p, const treeview::TreeLayout& layout, double r, bool screen, const QRect& clip) {
  p.fillRect(clip, Qt::white);
  if (tree.nodes.empty() || layout.placed.empty()) return;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(font_);
  QPen pen(Qt::black);
  // Lines are 2 pixels wide on screen and grow with r on paper: r = 4.5 gives int(9.0) = 9. The
  // lower bound keeps a small r from giving width 0, which Qt draws as a hairline.
  pen.setWidth(std::max(1, int(2 * r)));
  p.setPen(pen);
  // Widened by the pen's width, so a thick line whose centre lies just outside the exposed strip
  // still paints the part that reaches into it.
  const QRect area = clip.adjusted(-pen.width(), -pen.width(), pen.width(), pen.width());
  auto visible = [&](const treeview::Segment& s) {
    return std::max(s.y1, s.y2) >= area.top() && std::min(s.y1, s.y2) <= area.bottom() &&
           std::max(s.x1, s.x2) >= area.left() && std::min(s.x1, s.x2) <= area.right();
  };
  for (const auto& s : layout.lines)
    if (visible(s)) p.drawLine(s.x1, s.y1, s.x2, s.y2);
  const QFontMetrics fm(font_, p.device());
  for (const auto& l : layout.labels) {
    if (l.y > area.bottom() || l.y + fm.height() < area.top()) continue;
    // drawText wants the baseline while a label's y is its top edge, so the ascent is added: top
    // 94 with ascent 11 puts the baseline at 105.
    p.drawText(QPoint(l.x, l.y + fm.ascent()), plat::fromDocText(tree.nodes[size_t(l.node)].label));
  }
  // The boxes are the places to click for turning a group, so paper gets none.
  if (screen) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    for (int32_t g : layout.boxes) {
      const auto& n = tree.nodes[size_t(g)];
      using treeview::pixel;
      // Spans 4 pixels each side of the node, the same reach hitNode tests: a node at x = 100
      // covers 96 to 104. The rectangle is drawn one smaller because a 1-pixel outline adds a
      // pixel at the right and bottom.
      const QRect box(QPoint(pixel(n.x - 4), pixel(n.y - 4)), QPoint(pixel(n.x + 4), pixel(n.y + 4)));
      if (box.intersects(area)) p.drawRect(box.adjusted(0, 0, -1, -1));
    }
    p.setBrush(Qt::NoBrush);
  }
  if (layout.legend == treeview::TreeLayout::Legend::None) return;
  if (layout.legend == treeview::TreeLayout::Legend::ScaleBar) {
    p.setPen(QPen(Qt::black, std::max(1, int(r))));
    p.drawLine(layout.bar.x1, layout.bar.y1, layout.bar.x2, layout.bar.y2);
  }
  p.setPen(Qt::black);
  p.drawText(QPoint(layout.legendX, layout.legendY + fm.ascent()), QString::fromStdString(layout.legendText));
}

// ---- Mouse and label editing ------------------------------------------------------------

bool TtreeForm::keepEdit() {
  // The associated window is held as a plain QWidget, so the cast finds its TreeKeeper side. The
  // QPointer turns null when that window is destroyed, and edits then count as this window's own
  // again.
  auto* keeper = dynamic_cast<treeview::TreeKeeper*>(associatedAlignment.data());
  if (!keeper || tree.id == 0) return false;
  docs::Tree kept = tree;
  kept.lengthsMissing = noDistance;
  keeper->keepTreeEdit(kept);
  return true;
}

// An edit the alignment keeps is its to save; any other is this window's.
void TtreeForm::edited() {
  if (!keepEdit()) modified = true;
}

void TtreeForm::closeEdit() {
  labelEdit->clear();
  labelEdit->hide();
  editNode = -1;
}

void TtreeForm::renameEdited(const QString& label) {
  if (editNode < 0 || size_t(editNode) >= tree.nodes.size()) return;
  const std::string text = plat::toDocText(label);
  // Text is compared in document form, and an unchanged label is no edit: Enter on it neither
  // marks the tree modified nor reaches the alignment.
  if (tree.nodes[size_t(editNode)].label != text && treeview::renameLeaf(tree, editNode, text)) edited();
}

bool TtreeForm::editPending() const {
  if (editNode < 0 || size_t(editNode) >= tree.nodes.size() || labelEdit->text().isEmpty()) return false;
  // Changes nothing, so it can be asked before the user has decided whether to save. An empty
  // field does not count, just as commitEdit drops it.
  return plat::toDocText(labelEdit->text()) != tree.nodes[size_t(editNode)].label;
}

void TtreeForm::commitEdit() {
  if (editNode < 0) return;
  // An emptied field leaves the old label without a message, unlike Enter, which asks for a label
  // and keeps the editor open.
  if (labelEdit->text().isEmpty()) {
    closeEdit();
    return;
  }
  renameEdited(labelEdit->text());
  closeEdit();
  DrawTree();
}

void TtreeForm::treeImageMouseUp(int x, int y) {
  if (tree.nodes.empty()) return;
  const int32_t hit = treeview::hitNode(tree, layout_, labelWidth_, labelHeight_, x, y);
  // The open edit ends before anything else happens. Turning a group swaps leaf records between
  // node numbers, so an editNode left open could then point at another leaf. Renaming does not
  // renumber nodes, so hit stays valid.
  if (editNode >= 0 && hit != editNode) commitEdit();
  if (hit < 0) {
    DrawTree();
    return;
  }
  const auto& node = tree.nodes[size_t(hit)];
  if (node.leaf) {
    // A further click on the leaf being edited must not reset the text typed so far.
    if (editNode == hit) return;
    editNode = hit;
    const int h = labelHeight_[size_t(hit)] / 2;
    using treeview::pixel;
    // The editor covers the label: 5 pixels right of the node and half a text height above it.
    // With node.x = 500 in a 700-pixel picture it starts at 505 and is 191 wide; near the right
    // edge it keeps at least 20.
    labelEdit->setGeometry(pixel(node.x + 5), pixel(node.y - h), std::max(20, treeImage->width() - pixel(node.x + 5) - 4),
                           labelHeight_[size_t(hit)] + 2);
    labelEdit->setText(plat::fromDocText(node.label));
    labelEdit->selectAll();
    labelEdit->show();
    labelEdit->setFocus();
    return;
  }
  // flipGroup refuses a group with no leaf below it, hence the beep. After a turn the records
  // carry their old positions to new numbers, so the redraw below is needed before the next click.
  if (treeview::flipGroup(tree, hit)) edited();
  else QApplication::beep();
  DrawTree();
}

bool TtreeForm::labelEditKeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (labelEdit->text().isEmpty()) {
      plat::showMessage("Please enter a label");
      return true;
    }
    renameEdited(labelEdit->text());
    closeEdit();
    DrawTree();
    return true;
  }
  if (key == Qt::Key_Escape) {
    closeEdit();
    DrawTree();
    return true;
  }
  return false;
}

bool TtreeForm::eventFilter(QObject* o, QEvent* e) {
  if (o == labelEdit && e->type() == QEvent::KeyPress) {
    bool used = false;
    plat::guard([&] { used = labelEditKeyPress(static_cast<QKeyEvent*>(e)->key()); });
    // Enter and Escape stop here and do not reach the line edit; other keys pass on to it.
    if (used) return true;
  }
  // treePanel is null until buildControls makes it. The resize is not consumed, so it still goes
  // on to the base class and the viewport.
  if (treePanel && o == treePanel->viewport() && e->type() == QEvent::Resize) DrawTree();
  return plat::ChildForm::eventFilter(o, e);
}

// ---- Controls -----------------------------------------------------------------------------

void TtreeForm::fontBoxChange() {
  const QString face = fontBox->currentText();
  // Only the faces the list offers are taken.
  if (fontBox->findText(face) < 0) return;
  font_.setFamily(face);
  QFont f = labelEdit->font();
  f.setFamily(face);
  labelEdit->setFont(f);
  DrawTree();
}

void TtreeForm::fontSizeChange() {
  const int size = fontSize->currentText().toInt();
  // Text that is not a number converts to 0 and is ignored like any size below 1.
  if (size <= 0) return;
  font_.setPointSize(size);
  QFont f = labelEdit->font();
  f.setPointSize(size);
  labelEdit->setFont(f);
  DrawTree();
}

void TtreeForm::BoldButtonClick() {
  font_.setBold(BoldButton->isChecked());
  DrawTree();
}

// The buttons have already switched when clicked arrives, and layoutFor reads noDistBtn itself, so
// a redraw is enough.
void TtreeForm::distBtnClick() { DrawTree(); }
void TtreeForm::noDistBtnClick() { DrawTree(); }

// ---- File menu ------------------------------------------------------------------------------

void TtreeForm::Print1Click() {
  plat::Printer& printer = plat::Printer::get();
  {
    // The inner block limits the hint's life to the printer dialog.
    const plat::DocumentFolderHint beside(treePath);
    if (!printer.choose(this)) return;
  }
  if (!printer.beginDoc("Phylogenetic Tree")) return;
  QPainter& p = printer.painter();
  const QRect page = printer.pageRect();
  // The ratio of one font's height on paper and on screen: 104 against 13 gives r = 8, so tree
  // lines become 16 wide and side margins 25 * 8 * 3 = 600. The lower bound of 1 avoids dividing
  // by zero.
  const double r = double(QFontMetrics(defaultLabelFont(), p.device()).height()) /
                   double(std::max(1, QFontMetrics(defaultLabelFont()).height()));
  const treeview::TreeLayout paper = layoutFor(page.width(), page.height(), r, &p);
  paintTree(p, paper, r, false, QRect(0, 0, page.width(), page.height()));
  printer.endDoc();
  DrawTree();  // the nodes hold screen positions again for clicking
}

void TtreeForm::PrintSetup1Click() { plat::Printer::get().setup(this); }

void TtreeForm::Save1Click() {
  commitEdit();  // the label still being typed is part of what is saved
  // A tree kept with an alignment asks for a file name each time, even when treePath is known.
  if (associatedAlignment || treePath.empty()) {
    Saveas1Click();
    return;
  }
  WriteTree(treePath);
}

void TtreeForm::Saveas1Click() {
  // Needed when the command is chosen directly; coming from Save1Click the edit is already closed
  // and this does nothing.
  commitEdit();
  plat::FileRequest r;
  r.title = "Save Tree As ...";
  r.filter = "Phylip Trees (*.phy)|*.phy|All Files (*.*)|*.*";
  r.fileName = treePath;
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  // A cancelled dialog returns no files. modified stays as it was, so the tree still counts as
  // unsaved.
  if (a.files.empty()) return;
  WriteTree(a.files.front());
}

void TtreeForm::AssociateTreeWithAlignment1Click() {
  const std::vector<QWidget*> windows = host_ ? host_->alignmentWindows() : std::vector<QWidget*>{};
  if (windows.empty()) {
    plat::showMessage(
        "There are no open alignments.\nPlease open an alignment before trying to associate a tree with it.");
    return;
  }
  TassociateTreeForm dialog(this);
  dialog.alignmentList->clear();
  // Lines are added in the order of windows, because the chosen row is used below as an index into
  // it.
  for (QWidget* w : windows) dialog.alignmentList->addItem(plat::fromDocText(host_->alignmentTitle(w)));
  if (dialog.showModal() != plat::mrOk) return;
  const int row = dialog.alignmentList->currentRow();
  if (row < 0 || size_t(row) >= windows.size() || !dialog.alignmentList->currentItem() ||
      !dialog.alignmentList->currentItem()->isSelected())
    return;  // OK with no line chosen associates nothing
  QWidget* chosen = windows[size_t(row)];
  if (host_->alignmentTreeCount(chosen) >= docs::kMaxTrees) {
    plat::showMessage("This alignmnt already has 50 trees (the maximum number)");
    return;
  }
  // The alignment keeps a copy; later edits here reach it by the id they share.
  tree.id = docs::newTreeId();
  // Copied after the id is assigned: the kept record must carry the same id, or keepTreeEdit would
  // not find it for later edits.
  docs::Tree kept = tree;
  kept.lengthsMissing = noDistance;
  host_->associateTree(chosen, kept);
  associatedAlignment = chosen;
  if (QAction* a = item("AssociateTreeWithAlignment1")) a->setEnabled(false);
}

void TtreeForm::Close1Click() {
  // Inside the frame the surrounding subwindow is closed, so that no empty frame stays behind; a
  // window on its own closes itself.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

// Not stored at the close itself: File > Exit asks every window before any close runs, and
// a No must drop the label (a stored one would reach an alignment that was asked already).
bool TtreeForm::hasUnsavedWork() const { return modified || editPending(); }

// A cancelled or failed save keeps the window and its tree. A label handed to the
// alignment that keeps this tree is that window's to save.
void TtreeForm::saveWork() {
  // For a tree kept by an alignment this hands the label over and leaves modified unset, so no
  // file dialog follows.
  commitEdit();
  if (modified) Save1Click();
}

void TtreeForm::formClose() {
  // Drops a label that was not stored, which is what a No to the save question means; after a save
  // the edit is already closed.
  closeEdit();
}
