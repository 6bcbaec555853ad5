/*
 * Builds a modeless find dialog and lets callers pick a character format through the font dialog
 * or a function installed in its place. The find dialog does no searching: Find Next emits find(),
 * and the receiver reads the text and options back through the getters. The installed font chooser
 * and the motif search pointer are shared by the whole process; the pointer is only stored here,
 * not deleted.
 */
#include "platform/finddialog.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace plat {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindDialog"));
  setWindowTitle(QStringLiteral("Find"));
  setModal(false);
  auto* g = new QGridLayout(this);
  auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
  what_ = new QLineEdit(this);
  what_->setObjectName(QStringLiteral("findWhat"));
  label->setBuddy(what_);
  wholeWord_ = new QCheckBox(QStringLiteral("Match &whole word only"), this);
  wholeWord_->setObjectName(QStringLiteral("wholeWord"));
  matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
  matchCase_->setObjectName(QStringLiteral("matchCase"));
  next_ = new QPushButton(QStringLiteral("&Find Next"), this);
  next_->setObjectName(QStringLiteral("findNext"));
  next_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  g->addWidget(label, 0, 0);
  g->addWidget(what_, 0, 1);
  g->addWidget(next_, 0, 2);
  g->addWidget(wholeWord_, 1, 0);
  g->addWidget(cancel, 1, 2);
  g->addWidget(matchCase_, 2, 0);
  direction_ = new QGroupBox(QStringLiteral("Direction"), this);
  direction_->setObjectName(QStringLiteral("direction"));
  auto* dl = new QHBoxLayout(direction_);
  up_ = new QRadioButton(QStringLiteral("&Up"), direction_);
  up_->setObjectName(QStringLiteral("up"));
  down_ = new QRadioButton(QStringLiteral("&Down"), direction_);
  down_->setObjectName(QStringLiteral("down"));
  down_->setChecked(true);
  dl->addWidget(up_);
  dl->addWidget(down_);
  g->addWidget(direction_, 1, 1, 2, 1);
  direction_->hide();
  direction_->setEnabled(false);
  connect(next_, &QPushButton::clicked, this, &FindDialog::find);
  // Cancel only hides the dialog, so its text and options are still there at the next execute().
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
  connect(what_, &QLineEdit::textChanged, this, [this](const QString& t) { next_->setEnabled(!t.isEmpty()); });
  // The box starts empty, so textChanged has not fired yet and the button must be disabled by
  // hand.
  next_->setEnabled(false);
}

QString FindDialog::findText() const { return what_->text(); }
void FindDialog::setFindText(const QString& t) { what_->setText(t); }
bool FindDialog::wholeWord() const { return wholeWord_->isChecked(); }
void FindDialog::setWholeWord(bool on) { wholeWord_->setChecked(on); }
bool FindDialog::matchCase() const { return matchCase_->isChecked(); }
void FindDialog::setMatchCase(bool on) { matchCase_->setChecked(on); }

bool FindDialog::down() const { return down_->isChecked(); }
// Checks the wanted button instead of clearing the other: radio buttons in one group box exclude
// each other, so checking one clears its partner.
void FindDialog::setDown(bool on) { (on ? down_ : up_)->setChecked(true); }
// Visibility and enabling are separate, and the constructor turns both off, so an owner that wants
// usable direction buttons must call both setters.
void FindDialog::setDirectionHidden(bool hidden) { direction_->setVisible(!hidden); }
void FindDialog::setDirectionDisabled(bool disabled) { direction_->setEnabled(!disabled); }

void FindDialog::execute() {
  show();
  raise();
  activateWindow();
  what_->setFocus();
  // With the old text selected, typing replaces it at once.
  what_->selectAll();
}

namespace {
std::function<std::optional<QTextCharFormat>(const QTextCharFormat&)>& fontChooser() {
  static std::function<std::optional<QTextCharFormat>(const QTextCharFormat&)> f;
  return f;
}
MotifSearch* gMotif = nullptr;
}  // namespace

void setFontChooser(std::function<std::optional<QTextCharFormat>(const QTextCharFormat&)> f) {
  fontChooser() = std::move(f);
}

std::optional<QTextCharFormat> chooseFont(const QTextCharFormat& initial, QWidget* parent) {
  if (fontChooser()) return fontChooser()(initial);
  bool ok = false;
  QFont start = initial.font();
  QFont f = QFontDialog::getFont(&ok, start, parent);
  if (!ok) return std::nullopt;
  QTextCharFormat out;
  // Copies only the properties set explicitly in the chosen font; the calls below then write
  // family, weight and styles outright, so the result carries them either way.
  out.setFont(f, QTextCharFormat::FontPropertiesSpecifiedOnly);
  out.setFontFamilies(QStringList{f.family()});
  // The point size is -1 for a font sized in pixels, and is then left out.
  if (f.pointSizeF() > 0) out.setFontPointSize(f.pointSizeF());
  // Reduces the weight to two values: DemiBold counts as bold and becomes Bold, while Light
  // becomes Normal.
  out.setFontWeight(f.bold() ? QFont::Bold : QFont::Normal);
  out.setFontItalic(f.italic());
  out.setFontUnderline(f.underline());
  out.setFontStrikeOut(f.strikeOut());
  return out;
}

MotifSearch* motifSearch() { return gMotif; }
void setMotifSearch(MotifSearch* m) { gMotif = m; }

}  // namespace plat
