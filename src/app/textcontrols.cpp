/*
 * Builds and drives controls shared by several text windows: font boxes, edit buttons, a tab ruler
 * and number boxes paired with scroll bars. The add functions create the widgets under a given
 * parent, lay them out and return pointers to them, with the bars already wired to write into the
 * boxes. The apply functions go the other way: they read a box and merge a format holding one
 * property into the rich edit.
 */
#include "app/textcontrols.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/richtext.h"
#include "platform/text.h"

#include <QComboBox>
#include <QFrame>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <climits>

FontBoxes addFontBoxes(QWidget* bar, QHBoxLayout* row) {
  FontBoxes b;
  b.name = new QComboBox(bar);
  b.name->setObjectName(QStringLiteral("FontName"));
  b.name->setEditable(true);
  // Pressing Enter on a typed name does not add it to the list, so the list holds just what
  // fillFontList put there.
  b.name->setInsertPolicy(QComboBox::NoInsert);
  b.name->setMinimumWidth(150);
  row->addWidget(b.name);
  b.size = new QLineEdit(QStringLiteral("10"), bar);
  b.size->setObjectName(QStringLiteral("FontSize"));
  b.size->setFixedWidth(40);
  row->addWidget(b.size);
  b.upDown = new QScrollBar(Qt::Vertical, bar);
  b.upDown->setObjectName(QStringLiteral("UpDown1"));
  b.upDown->setRange(1, 1638);
  b.upDown->setValue(10);
  b.upDown->setPageStep(1);
  b.upDown->setInvertedAppearance(true);  // the upper arrow counts up
  b.upDown->setInvertedControls(true);
  b.upDown->setFixedSize(16, 24);
  row->addWidget(b.upDown);
  QLineEdit* size = b.size;
  // This link runs from bar to box only; a typed size reaches the bar through checkedFontSize.
  // Equal text is not set again, which would move the cursor in the box.
  QObject::connect(b.upDown, &QScrollBar::valueChanged, bar, [size](int v) {
    if (size->text() != QString::number(v)) size->setText(QString::number(v));
  });
  return b;
}

// Refilling the box emits its change signals, and the flag lets handlers tell those from a user's
// choice. The earlier value is restored, not false, so a call made during another update does not
// end that one early.
void fillFontList(QComboBox* name, bool& updating) {
  const bool was = updating;
  updating = true;
  const QString text = name->currentText();
  QStringList fams = QFontDatabase::families();
  fams.sort(Qt::CaseInsensitive);
  name->clear();
  name->addItems(fams);
  name->setEditText(text);
  updating = was;
}

void applyFontName(const QComboBox* name, plat::RichEdit& edit) {
  // MatchFixedString ignores case, so a typed "arial" finds "Arial", and the listed spelling is
  // the one applied. A name that is not listed changes nothing.
  const int i = name->findText(name->currentText(), Qt::MatchFixedString);
  if (i < 0) return;
  QTextCharFormat f;
  f.setFontFamilies(QStringList{name->itemText(i)});
  edit.mergeSelAttributes(f);
}

void chooseSelectionFont(plat::RichEdit& edit, QWidget* owner) {
  const auto chosen = plat::chooseFont(edit.selAttributes(), owner);
  if (chosen) edit.mergeSelAttributes(*chosen);
  edit.setFocus();
}

namespace {

// The size to apply, 0 for none.
int checkedFontSize(QLineEdit* box, QScrollBar* upDown) {
  const int n = plat::strToIntDef(plat::toDocText(box->text()), 0);
  if (n == 0) return 0;
  if (n < 0) {
    plat::showMessage("The number must be between 1 and 1638.");
    box->setText(QStringLiteral("1"));
  } else if (n > 1638) {
    plat::showMessage("The number must be between 1 and 1638.");
    box->setText(QStringLiteral("1638"));
  }
  // Read again because the box may just have been corrected.
  const int now = plat::strToIntDef(plat::toDocText(box->text()), 0);
  if (now <= 0) return 0;
  // Without the block, moving the bar would run its valueChanged handlers in the middle of
  // applying a size.
  const QSignalBlocker block(upDown);
  upDown->setValue(now);
  return now;
}

}  // namespace

void applyFontSize(QLineEdit* box, QScrollBar* upDown, plat::RichEdit& edit, bool wholeWhenEmpty) {
  const int now = checkedFontSize(box, upDown);
  if (now == 0) return;
  QTextCharFormat f;
  f.setFontPointSize(now);
  if (wholeWhenEmpty && edit.selLength() == 0) {
    // Formatting the whole text needs it selected, so the caret is noted first and put back with
    // an empty selection.
    const int caret = edit.selStart();
    edit.selectAll();
    edit.mergeSelAttributes(f);
    edit.setSelection(caret, 0);
  } else {
    edit.mergeSelAttributes(f);
  }
}

// Using the edit as the connection's context drops the connections when it is destroyed, so the
// captured pointer is not used after that.
void wireEditButtons(QToolButton* undo, QToolButton* cut, QToolButton* copy, QToolButton* paste, plat::RichEdit* edit) {
  const std::pair<QToolButton*, void (plat::RichEdit::*)()> wires[] = {
      {undo, &plat::RichEdit::undo}, {cut, &plat::RichEdit::cut}, {copy, &plat::RichEdit::copy}, {paste, &plat::RichEdit::paste}};
  for (const auto& wire : wires)
    QObject::connect(wire.first, &QToolButton::clicked, edit,
                     [edit, command = wire.second] { plat::guard([&] { (edit->*command)(); }); });
}

TextRuler::TextRuler(QWidget* parent, std::function<std::string()> caption)
    : QWidget(parent), caption_(std::move(caption)) {
  setObjectName(QStringLiteral("Ruler"));
  setFixedHeight(26);
  line_ = new QFrame(this);
  line_->setObjectName(QStringLiteral("RulerLine"));
  line_->setFrameShape(QFrame::HLine);
  line_->setGeometry(4, 10, 600, 2);
}

void TextRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.setPen(Qt::darkGray);
  // At least 1, or the loop below would never advance with a font of zero width. An 'x' 7 pixels
  // wide puts ticks at 56, 112, 168 and so on.
  const int tabWidth = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('x')) * 8);
  // Without a caption function the width alone ends the ticks.
  const long tabs = caption_ ? long(std::ranges::count(caption_(), '\t')) : LONG_MAX;
  long k = 0;
  for (int x = tabWidth; x < width() && k < tabs; x += tabWidth, ++k) p.drawLine(x, height() - 8, x, height() - 3);
}

// Leaves the same margin on both sides: with the line at x 4, a ruler 300 wide gets a line of 292.
void TextRuler::resizeEvent(QResizeEvent*) { line_->setFixedWidth(std::max(0, width() - 2 * line_->x())); }

// The upper arrow lowers the position, so a number meant to count up has to be shown as a base
// minus the position.
QScrollBar* upDownBar(QWidget* parent, const char* name, int min, int max, int step, int position, int height) {
  auto* s = new QScrollBar(Qt::Vertical, parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(min, max);
  s->setSingleStep(step);
  s->setPageStep(step);
  s->setValue(position);
  s->setFixedSize(16, height);
  return s;
}

LayoutBoxes addLayoutBoxes(QWidget* parent, QGridLayout* grid, const LayoutBoxLabels& l) {
  auto number = [parent](const char* name, int value, bool readOnly) {
    auto* e = new QLineEdit(QString::number(value), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    e->setFixedWidth(40);
    return e;
  };
  // A bar at position p shows base - p.
  constexpr int kResBase = 220, kTitleBase = 35, kTitleShown = 10;
  LayoutBoxes b;
  b.resRead = number("resRead", l.residuesShown, true);
  // Each base is the sum of its bar's limits, so the shown numbers span the same range as the
  // positions: 20 + 200 = 220 and 5 + 30 = 35. A title width of 10 puts its bar at 25.
  b.resScroll = upDownBar(parent, "resScroll", 20, 200, 10, kResBase - l.residuesShown, l.barHeight);
  b.titleRead = number("titleRead", kTitleShown, !l.titleEditable);
  b.titleScroll = upDownBar(parent, "titleScroll", 5, 30, 1, kTitleBase - kTitleShown, l.barHeight);
  grid->addWidget(new QLabel(QString::fromLatin1(l.residues), parent), 0, 0);
  grid->addWidget(b.resRead, 0, 1);
  grid->addWidget(b.resScroll, 0, 2);
  grid->addWidget(new QLabel(QString::fromLatin1(l.title), parent), 1, 0);
  grid->addWidget(b.titleRead, 1, 1);
  grid->addWidget(b.titleScroll, 1, 2);
  // Connected after the first positions are set, so the boxes keep their starting numbers until a
  // bar moves.
  QObject::connect(b.resScroll, &QScrollBar::valueChanged, parent,
                   [read = b.resRead](int v) { read->setText(QString::number(kResBase - v)); });
  QObject::connect(b.titleScroll, &QScrollBar::valueChanged, parent,
                   [read = b.titleRead](int v) { read->setText(QString::number(kTitleBase - v)); });
  return b;
}
