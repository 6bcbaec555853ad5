#pragma once
// The motif search dialog: one instance for the whole run, shown without waiting and
// hidden (not freed) when closed, so it keeps its pattern and options.
#include "platform/finddialog.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TmotifSearchForm : public QDialog, public plat::MotifSearch {
  Q_OBJECT
 public:
  // Registers itself as the run's motif search dialog (plat::motifSearch()).
  explicit TmotifSearchForm(QWidget* owner = nullptr);
  ~TmotifSearchForm() override;

  QLabel* Label1;
  QLineEdit* motifBox;
  QGroupBox* GroupBox1;
  QRadioButton *nucleicCheck, *aminoCheck, *exactCheck, *exactGapsCheck;
  QPushButton* Button1;  // "Find Next"
  QPushButton* Button2;  // "Cancel"

  unsigned char patternChanged_ = 0;
  QPointer<QWidget> targetWindow;

  void motifBoxChange();
  void Button1Click();
  void Button2Click();

  // plat::MotifSearch
  std::string pattern() const override;
  Mode mode() const override;
  bool patternChanged() const override { return patternChanged_ != 0; }
  void clearPatternChanged() override { patternChanged_ = 0; }
  QWidget* target() const override { return targetWindow.data(); }
  void setTarget(QWidget* w) override { targetWindow = w; }
  bool isShown() const override { return isVisible(); }
  void showModeless() override;
  bool patternBoxFocused() const override;
};

// The one instance, made by the program's entry function after the main window.
extern TmotifSearchForm* motifSearchForm;
