#pragma once
// The find and font common dialogs, and what windows see of the shared motif search
// dialog (which lives in the application layer).
#include <QDialog>
#include <QFont>
#include <QTextCharFormat>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QPushButton;

namespace plat {

// The modeless find dialog: "Find what", whole word, match case, the Up/Down direction,
// Find Next, Cancel. Find Next emits find(); the owner reads the options. The direction
// buttons start hidden and disabled, searching down.
class FindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FindDialog(QWidget* parent = nullptr);
  QString findText() const;
  void setFindText(const QString& t);
  bool wholeWord() const;
  void setWholeWord(bool on);
  bool matchCase() const;
  void setMatchCase(bool on);
  bool down() const;
  void setDown(bool on);
  // The options that hide and disable the direction buttons.
  void setDirectionHidden(bool hidden);
  void setDirectionDisabled(bool disabled);
  // Shows the dialog without waiting (brings it to the front when already shown).
  void execute();

 signals:
  void find();

 private:
  QLineEdit* what_;
  QCheckBox* wholeWord_;
  QCheckBox* matchCase_;
  QGroupBox* direction_;
  QRadioButton* up_;
  QRadioButton* down_;
  QPushButton* next_;
};

// The font dialog, preset with a character format; nullopt when cancelled.
std::optional<QTextCharFormat> chooseFont(const QTextCharFormat& initial, QWidget* parent = nullptr);
// Tests play the font dialog; an empty function restores the real one.
void setFontChooser(std::function<std::optional<QTextCharFormat>(const QTextCharFormat&)> f);

// The motif search dialog as the searching windows see it.
class MotifSearchTarget {
 public:
  virtual ~MotifSearchTarget() = default;
  // Finds the next match of the dialog's pattern in the window's selected rows.
  virtual void SearchMotif() = 0;
};

class MotifSearch {
 public:
  enum Mode { Nucleic = 0, Amino = 1, Exact = 2, ExactWithGaps = 3 };
  virtual ~MotifSearch() = default;
  virtual std::string pattern() const = 0;   // cp1252
  virtual Mode mode() const = 0;
  virtual bool patternChanged() const = 0;
  virtual void clearPatternChanged() = 0;
  virtual QWidget* target() const = 0;
  virtual void setTarget(QWidget* w) = 0;    // a QWidget that is a MotifSearchTarget
  virtual bool isShown() const = 0;
  virtual void showModeless() = 0;
  // True while the dialog is active with its pattern box focused (editing commands go there).
  virtual bool patternBoxFocused() const = 0;
};

// The one motif search dialog of the run (nullptr until the program made it).
MotifSearch* motifSearch();
void setMotifSearch(MotifSearch* m);

}  // namespace plat
