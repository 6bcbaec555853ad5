#pragma once
// The colour table editor: one colour per residue character in the amino-acid and the
// nucleotide section of color.tab, characters added and removed through a character
// picker, and the file written back.
#include "platform/forms.h"

#include <QColor>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <string>

class QFrame;
class QLabel;

// A push button that stands for one character (the first character of its caption).
class TCButton : public QPushButton {
  Q_OBJECT
 public:
  TCButton(QWidget* owner, char c);
  char character() const { return c_; }
  // Hands the character to the picker that owns the button.
  void Click();

 private:
  char c_;
};

// Offers the characters "!" to "`" and "{" to "~" as buttons; a click picks one and closes.
class TPickChar : public plat::ModalForm {
  Q_OBJECT
 public:
  static constexpr int kButtons = 68;
  explicit TPickChar(QWidget* owner);

  static char characterOf(int button);  // the character of button i
  static int buttonOf(int c);           // the button of a character, -1 when it has none
  TCButton* button(char c) const;

  std::array<TCButton*, kButtons> buttons{};
  std::array<bool, kButtons> disabled{};
  QPushButton* CancButton;
  int picked = -1;

  void FormShow();  // applies the flags and forgets the last pick
  int pick();       // FormShow, then modal; returns the picked character or -1
  void characterPicked(char c);
  void CancButtonClick();
};

class TColorTabForm : public plat::ModalForm {
  Q_OBJECT
 public:
  static constexpr int kMaxSlots = 127;
  static constexpr int kPerRow = 20;

  TColorTabForm(QWidget* owner, const std::string& programDir);

  struct Slot {
    int32_t colour = 0;  // Windows colour value, red in the low byte
    unsigned char character = 0;
    bool withLower = false;  // an upper-case letter whose lower-case form shares the slot
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    QLabel* swatch = nullptr;
  };
  struct Section {
    std::array<Slot, kMaxSlots> items{};
    int count = 0;
  };
  std::array<Section, 2> sections;  // 0 amino acids, 1 nucleotides

  std::string programDir;
  QLabel* Label1;
  QLabel* Label2;
  QFrame* Bevel1;
  QFrame* Bevel2;
  QPushButton* addAAButton;
  QPushButton* RemAAButton;
  QPushButton* AddNucButton;
  QPushButton* RemNucButton;
  QPushButton* saveButton;
  QPushButton* cancButton;
  QLabel* resFont;
  TPickChar* picker;

  void LoadTable(const std::string& fileName);
  // Hit test against the colour buttons (client coordinates); asks for the slot's colour.
  void PickColorAt(int y, int x);
  // The bytes "Save Table" writes.
  std::string tableText() const;
  std::string tablePath() const;

  void saveButtonClick();
  void cancButtonClick();
  void addAAButtonClick();
  void RemAAButtonClick();
  void AddNucButtonClick();
  void RemNucButtonClick();
  void FormResize();

  void AddAminoAcidSlot(unsigned char c) { addSlot(0, c, 0); }
  void AddNucleotideSlot(unsigned char c) { addSlot(1, c, 0); }
  void RemoveAminoAcidSlot(unsigned char c) { removeSlot(0, c); }
  void RemoveNucleotideSlot(unsigned char c) { removeSlot(1, c); }

  // The colour a slot's swatch shows.
  static QColor swatchColour(const Slot& slot);
  // Geometry of slot d of section s.
  static QRect labelRect(int s, int d);
  static QRect buttonRect(int s, int d);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  Slot& addSlot(int s, unsigned char c, int32_t colour);
  void removeSlot(int s, unsigned char c);
  void placeSlot(Slot& slot, int s, int d);
  void showColour(Slot& slot);
  void addCharacter(int s);
  void removeCharacter(int s);
  // Slot of each character code while the file is read, -1 for none.
  std::array<std::array<int, kMaxSlots>, 2> firstSlot_{};
};
