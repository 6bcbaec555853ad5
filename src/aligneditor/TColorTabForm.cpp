/*
 * Edits color.tab as rows of slots, one per character or letter pair, held in two sections that
 * are the only state saved. The constructor builds the widgets and then fills the slots from the
 * file through colortab::parse. Clicks reach the form itself, which finds the slot by position and
 * lets the user choose its colour. The plus and minus buttons open one shared modal picker whose
 * enabled buttons depend on the characters already present. Edits stay in memory until Save Table
 * turns the slots back into text and writes the file; Cancel drops them.
 */
#include "aligneditor/TColorTabForm.h"

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "aligneditor/TColorTable.h"
#include "platform/stringlist.h"
#include "platform/text.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool isLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// Indexed by section number. colortab::parse compares whole lines with these same strings, so a
// change here must be made there too.
const char* const kSectionHeader[2] = {"/amino acids/", "/nucleotides/"};

// The swatch paints its colour itself: inside a disabled button a label's own background
// would be drawn in the style's disabled look, a blank grey.
class ColourSwatch : public QLabel {
 public:
  using QLabel::QLabel;
  void setColour(const QColor& c) {
    colour_ = c;
    update();
  }
  QColor colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), colour_);
  }

 private:
  QColor colour_ = Qt::black;
};

}  // namespace

// Gives an invalid QColor when the slot has no swatch, as with an entry that removeSlot has
// blanked.
QColor TColorTabForm::swatchColour(const Slot& slot) {
  auto* sw = dynamic_cast<const ColourSwatch*>(slot.swatch);
  return sw ? sw->colour() : QColor();
}

// ---- TCButton -------------------------------------------------------------------------

TCButton::TCButton(QWidget* owner, char c) : QPushButton(QString(QLatin1Char(c)), owner), c_(c) {
  connect(this, &QPushButton::clicked, this, &TCButton::Click);
}

void TCButton::Click() {
  // The parent must be the TPickChar itself; under any other parent the click does nothing.
  if (auto* p = qobject_cast<TPickChar*>(parentWidget())) p->characterPicked(c_);
}

// ---- TPickChar ------------------------------------------------------------------------

TPickChar::TPickChar(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("PickChar"));
  setWindowTitle(QStringLiteral("Add Character"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  for (int i = 0; i < kButtons; ++i) {
    auto* b = new TCButton(this, characterOf(i));
    b->setObjectName(QStringLiteral("CButton%1").arg(i));
    // Fifteen buttons to a row: the last one, i = 67, falls in column 7 of row 4, at x = 10 + 26 *
    // 7 = 192 and y = 20 + 22 * 4 = 108, which leaves room for Cancel at y = 145.
    b->setGeometry(10 + 26 * (i % 15), 20 + 22 * (i / 15), 26, 22);
    b->setAutoDefault(false);
    buttons[size_t(i)] = b;
  }
  CancButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancButton->setObjectName(QStringLiteral("CancButton"));
  CancButton->setGeometry(170, 145, 75, 25);
  connect(CancButton, &QPushButton::clicked, this, &TPickChar::CancButtonClick);
  setFixedSize(420, 180);
}

// Buttons 0 to 63 run from code 33 to 96 and 64 to 67 are the four characters after "z", so
// lower-case letters have no button. Button 32 is "A" (33 + 32 = 65). The index must lie in 0 to
// 67.
char TPickChar::characterOf(int i) { return i < 64 ? char(33 + i) : "{|}~"[i - 64]; }

// The inverse of characterOf: "A" gives 65 - 33 = 32, "|" gives 64 + 1 = 65, while "a" or a space
// gives -1. Keep the two in step.
int TPickChar::buttonOf(int c) {
  if (c >= 33 && c <= 96) return c - 33;
  if (c >= '{' && c <= '~') return 64 + (c - '{');
  return -1;
}

TCButton* TPickChar::button(char c) const {
  int i = buttonOf(static_cast<unsigned char>(c));
  return i < 0 ? nullptr : buttons[size_t(i)];
}

// The caller sets the disabled flags beforehand; they reach the buttons only here. Resetting
// picked is what makes a cancelled dialog return -1 instead of the previous choice.
void TPickChar::FormShow() {
  for (int i = 0; i < kButtons; ++i) buttons[size_t(i)]->setEnabled(!disabled[size_t(i)]);
  picked = -1;
}

int TPickChar::pick() {
  FormShow();
  showModal();
  return picked;
}

void TPickChar::characterPicked(char c) {
  // Stored before the dialog closes, since pick reads it right after showModal. Going through
  // unsigned char keeps the value from being negative and mistaken for "no pick".
  picked = static_cast<unsigned char>(c);
  done(plat::mrOk);
}

void TPickChar::CancButtonClick() { done(plat::mrCancel); }

// ---- TColorTabForm --------------------------------------------------------------------

TColorTabForm::TColorTabForm(QWidget* owner, const std::string& folder) : plat::ModalForm(owner), programDir(folder) {
  setObjectName(QStringLiteral("ColorTabForm"));
  setWindowTitle(QStringLiteral("Color Table"));
  resize(330, 420);

  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  Label1 = new QLabel(QStringLiteral("Amino acids"), this);
  named(Label1, "Label1")->setGeometry(10, 6, 150, 16);
  Label2 = new QLabel(QStringLiteral("Nucleotides"), this);
  named(Label2, "Label2")->setGeometry(10, 6 + 184, 150, 16);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  named(Bevel1, "Bevel1")->setGeometry(5, 185, width() - 11, 2);
  Bevel2 = new QFrame(this);
  Bevel2->setFrameShape(QFrame::HLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  named(Bevel2, "Bevel2")->setGeometry(5, 370, 319, 2);

  auto smallButton = [&](const char* name, const char* text, int x, int y) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    named(b, name)->setGeometry(x, y, 22, 20);
    b->setToolTip(text[0] == '+' ? QStringLiteral("Add character") : QStringLiteral("Remove character"));
    b->setAutoDefault(false);
    return b;
  };
  addAAButton = smallButton("addAAButton", "+", 250, 4);
  RemAAButton = smallButton("RemAAButton", "-", 276, 4);
  AddNucButton = smallButton("AddNucButton", "+", 250, 4 + 184);
  RemNucButton = smallButton("RemNucButton", "-", 276, 4 + 184);

  saveButton = new QPushButton(QStringLiteral("Save Table"), this);
  named(saveButton, "saveButton")->setGeometry(80, 382, 80, 25);
  saveButton->setDefault(true);
  cancButton = new QPushButton(QStringLiteral("Cancel"), this);
  named(cancButton, "cancButton")->setGeometry(170, 382, 80, 25);
  cancButton->setAutoDefault(false);

  // A hidden label that is never shown as text; it holds the font and palette that addSlot copies
  // to each slot's label, so it must exist before LoadTable runs.
  resFont = new QLabel(this);
  named(resFont, "resFont");
  QFont f(QStringLiteral("Courier"));
  f.setPixelSize(13);
  resFont->setFont(f);
  QPalette pal = resFont->palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  resFont->setPalette(pal);
  resFont->hide();

  connect(saveButton, &QPushButton::clicked, this, &TColorTabForm::saveButtonClick);
  connect(cancButton, &QPushButton::clicked, this, &TColorTabForm::cancButtonClick);
  connect(addAAButton, &QPushButton::clicked, this, &TColorTabForm::addAAButtonClick);
  connect(RemAAButton, &QPushButton::clicked, this, &TColorTabForm::RemAAButtonClick);
  connect(AddNucButton, &QPushButton::clicked, this, &TColorTabForm::AddNucButtonClick);
  connect(RemNucButton, &QPushButton::clicked, this, &TColorTabForm::RemNucButtonClick);

  for (auto& s : firstSlot_) s.fill(-1);
  LoadTable("color.tab");
  picker = new TPickChar(this);
}

std::string TColorTabForm::tablePath() const { return plat::joinPath(programDir, "tables/color.tab"); }

// Twenty slots to a row, 15 pixels apart, with rows 40 and sections 185 pixels apart. Slot 23 of
// section 1 is in column 3 of row 1: x = 10 + 45 = 55, y = 30 + 185 + 40 = 255.
QRect TColorTabForm::labelRect(int s, int d) {
  return QRect(10 + 15 * (d % kPerRow), 30 + 185 * s + 40 * (d / kPerRow), 8, 15);
}

// Sits 13 pixels below the slot's label. PickColorAt tests clicks against this same rectangle, so
// drawing and hit testing move together.
QRect TColorTabForm::buttonRect(int s, int d) {
  return QRect(9 + 15 * (d % kPerRow), 43 + 185 * s + 40 * (d / kPerRow), 10, 17);
}

void TColorTabForm::placeSlot(Slot& slot, int s, int d) {
  slot.label->setGeometry(labelRect(s, d));
  slot.button->setGeometry(buttonRect(s, d));
}

// The unchecked cast relies on addSlot having made the swatch, so the slot must be a filled one.
void TColorTabForm::showColour(Slot& slot) {
  static_cast<ColourSwatch*>(slot.swatch)->setColour(plat::toQColor(plat::WinColor(uint32_t(slot.colour))));
}

// Appends at index count, which the caller must know to be below kMaxSlots. withLower is left for
// the caller to set; it starts false because unused entries are blank. The returned reference
// names a position, so a later removeSlot can put another character there.
TColorTabForm::Slot& TColorTabForm::addSlot(int s, unsigned char c, int32_t colour) {
  Section& sec = sections[size_t(s)];
  const int d = sec.count;
  Slot& slot = sec.items[size_t(d)];
  slot.colour = colour;
  slot.character = c;
  // Only the caption is capitalised. Separate slots for "A" and "a" both show "A", while character
  // keeps the real code.
  const char shown = char(isLower(c) ? c - 'a' + 'A' : c);
  slot.label = new QLabel(QString(QLatin1Char(shown)), this);
  slot.label->setFont(resFont->font());
  slot.label->setPalette(resFont->palette());
  slot.button = new QPushButton(this);
  slot.button->setEnabled(false);
  slot.button->setAutoDefault(false);
  slot.swatch = new ColourSwatch(slot.button);
  slot.swatch->setGeometry(2, 1, 5, 13);
  // Clicks over a slot belong to the editor, which finds the slot by position.
  slot.label->setAttribute(Qt::WA_TransparentForMouseEvents);
  slot.button->setAttribute(Qt::WA_TransparentForMouseEvents);
  placeSlot(slot, s, d);
  showColour(slot);
  // A child widget created after its parent is visible stays hidden until shown, as happens when a
  // character is added in the open dialog.
  slot.label->show();
  slot.button->show();
  ++sec.count;
  return slot;
}

// Matches only the slot's own character: a lower-case letter covered by withLower is not found by
// itself, and goes when its capital goes. An unknown character changes nothing. The removed label
// and button are just hidden and stay children of the form.
void TColorTabForm::removeSlot(int s, unsigned char c) {
  Section& sec = sections[size_t(s)];
  int at = -1;
  for (int d = 0; d < sec.count && at < 0; ++d)
    if (sec.items[size_t(d)].character == c) at = d;
  if (at < 0) return;
  for (int d = at; d < sec.count; ++d) {
    sec.items[size_t(d)].label->hide();
    sec.items[size_t(d)].button->hide();
  }
  // Closes the gap from left to right, so each entry is copied down before it is overwritten. With
  // 5 slots and at = 2, slots 3 and 4 become 2 and 3 and the count drops to 4.
  for (int d = at + 1; d < sec.count; ++d) {
    placeSlot(sec.items[size_t(d)], s, d - 1);
    sec.items[size_t(d - 1)] = sec.items[size_t(d)];
  }
  --sec.count;
  // The old last entry still points at widgets now owned by the entry before it, and may carry
  // withLower; blanking it gives addSlot a clean start.
  sec.items[size_t(sec.count)] = Slot{};
  for (int d = at; d < sec.count; ++d) {
    sec.items[size_t(d)].label->show();
    sec.items[size_t(d)].button->show();
  }
}

void TColorTabForm::LoadTable(const std::string& fileName) {
  const std::string path = plat::joinPath(programDir, "tables/" + fileName);
  std::string bytes;
  if (const plat::FileRead r = plat::readWholeFile(path, bytes, colortab::readLimits()); !r.ok()) {
    plat::showMessage(r.status == plat::FileRead::Unreadable ? std::string("color table file not found") : r.message);
    return;
  }
  // Read as the painter reads it, so a save without an edit paints the same colours.
  colortab::Rows rows;
  // rows alone cannot tell an unlisted character from one listed with colour 0, so the listing
  // decides which characters get slots and in what order.
  colortab::Listed listed;
  std::string bad;
  if (colortab::parse(bytes, rows, &bad, &listed) == colortab::LoadResult::BadColourLine)
    plat::showMessage("color table file: \"" + bad + "\" is not a colour value; the rest of the file was not read");
  // Runs after a bad colour line as well, so the entries read before that line still get slots.
  for (int s = 0; s < 2; ++s) {
    const auto& row = s == 0 ? rows.amino : rows.nucleotide;
    const std::string& order = listed.order[size_t(s)];
    auto isListed = [&](unsigned char c) { return order.find(char(c)) != std::string::npos; };
    auto& first = firstSlot_[size_t(s)];
    for (unsigned char c : order) {
      if (sections[size_t(s)].count >= kMaxSlots) break;
      // A letter and its other case that share a colour share a slot, as the editor writes them.
      if (isLower(c)) {
        // The whole listing is searched, so the order in the file does not matter. With "A" and
        // "a" both 255, "a" is skipped and the slot of "A" gets withLower; with "a" at 128 each
        // has its own slot.
        const unsigned char up = static_cast<unsigned char>(c - 'a' + 'A');
        if (isListed(up) && row[up] == row[c]) continue;
      }
      first[c] = sections[size_t(s)].count;
      Slot& slot = addSlot(s, c, int32_t(row[c]));
      if (isUpper(c)) {
        const unsigned char low = static_cast<unsigned char>(c - 'A' + 'a');
        slot.withLower = isListed(low) && row[low] == row[c];
        if (slot.withLower) first[low] = first[c];
      }
    }
  }
  update();
}

// Writes the line pairs colortab::parse expects: a slot for "A" with colour 255 and withLower
// becomes "255", then "Aa". Both sections get a header and a closing line even when empty.
std::string TColorTabForm::tableText() const {
  std::string out;
  for (int s = 0; s < 2; ++s) {
    out += kSectionHeader[s];
    out += '\n';
    const Section& sec = sections[size_t(s)];
    for (int d = 0; d < sec.count; ++d) {
      const Slot& slot = sec.items[size_t(d)];
      out += std::to_string(slot.colour);
      out += '\n';
      out += char(slot.character);
      if (slot.withLower) out += char(slot.character - 'A' + 'a');
      out += '\n';
    }
    out += "/////\n";
  }
  return out;
}

void TColorTabForm::PickColorAt(int y, int x) {
  for (int s = 0; s < 2; ++s) {
    Section& sec = sections[size_t(s)];
    for (int d = 0; d < sec.count; ++d) {
      const QRect r = buttonRect(s, d);
      // Both far edges count as hits, so slot 0 covers x 9 to 19; the next slot starts at 24, so
      // no two overlap.
      if (x < r.left() || x > r.left() + r.width() || y < r.top() || y > r.top() + r.height()) continue;
      Slot& slot = sec.items[size_t(d)];
      // No value means no choice was made, and the slot keeps its colour. Either way the search
      // ends at the first hit.
      if (auto c = plat::dialogs().chooseColor(unsigned(slot.colour))) {
        slot.colour = int32_t(*c);
        showColour(slot);
      }
      return;
    }
  }
}

void TColorTabForm::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    const QPoint p = e->position().toPoint();
    PickColorAt(p.y(), p.x());
    return;
  }
  plat::ModalForm::mouseReleaseEvent(e);
}

void TColorTabForm::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    const QPoint p = e->position().toPoint();
    PickColorAt(p.y(), p.x());
    return;
  }
  plat::ModalForm::mouseDoubleClickEvent(e);
}

void TColorTabForm::resizeEvent(QResizeEvent* e) {
  plat::ModalForm::resizeEvent(e);
  FormResize();
}

void TColorTabForm::FormResize() { Bevel1->resize(width() - 11, Bevel1->height()); }

void TColorTabForm::saveButtonClick() {
  const std::string path = tablePath();
  if (!plat::writeFileAtomic(path, tableText())) {
    // The dialog stays open so the user can retry or cancel; nothing was replaced.
    plat::messageBox("Could not write " + path, "Color Table", plat::Ok, plat::Icon::Error);
    return;
  }
  done(plat::mrOk);
}

void TColorTabForm::cancButtonClick() { done(plat::mrCancel); }

// Greys out characters that already have a slot. All flags are rebuilt on each call because
// removeCharacter uses the same picker with the opposite meaning.
void TColorTabForm::addCharacter(int s) {
  picker->disabled.fill(false);
  const Section& sec = sections[size_t(s)];
  for (int d = 0; d < sec.count; ++d) {
    int b = TPickChar::buttonOf(sec.items[size_t(d)].character);
    if (b >= 0) picker->disabled[size_t(b)] = true;
  }
  picker->setWindowTitle(s == 0 ? QStringLiteral("Add Amino Acid Character")
                                : QStringLiteral("Add Nucleotide Character"));
  const int c = picker->pick();
  if (c >= 0 && sec.count < kMaxSlots) {
    // A new letter takes its lower-case form along unless that has a slot of its own.
    const auto ch = static_cast<unsigned char>(c);
    // If "a" already has a slot, a new "A" must not claim it too, or tableText would write "a"
    // under two colours.
    bool lowerHasSlot = false;
    for (int d = 0; d < sec.count; ++d)
      if (isUpper(ch) && sec.items[size_t(d)].character == ch - 'A' + 'a') lowerHasSlot = true;
    addSlot(s, ch, 0).withLower = isUpper(ch) && !lowerHasSlot;
  }
}

// The reverse of addCharacter: everything starts disabled and only characters with a slot are
// enabled, so a pick names an existing slot.
void TColorTabForm::removeCharacter(int s) {
  picker->disabled.fill(true);
  const Section& sec = sections[size_t(s)];
  for (int d = 0; d < sec.count; ++d) {
    int b = TPickChar::buttonOf(sec.items[size_t(d)].character);
    if (b >= 0) picker->disabled[size_t(b)] = false;
  }
  picker->setWindowTitle(s == 0 ? QStringLiteral("Remove Amino Acid Character")
                                : QStringLiteral("Remove Nucleotide Character"));
  const int c = picker->pick();
  if (c >= 0) removeSlot(s, static_cast<unsigned char>(c));
}

void TColorTabForm::addAAButtonClick() { addCharacter(0); }
void TColorTabForm::AddNucButtonClick() { addCharacter(1); }
void TColorTabForm::RemAAButtonClick() { removeCharacter(0); }
void TColorTabForm::RemNucButtonClick() { removeCharacter(1); }
