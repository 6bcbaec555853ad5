#pragma once
// "Plot Matrix": which rows and columns of a data table to plot, and "Dot Plot": the
// options of a pairwise dot plot. Neither computes anything.
#include "matrixplot/datatable.h"
#include "platform/forms.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TaskPlotForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TaskPlotForm(QWidget* owner = nullptr);
  QLabel *Label1, *rowsLabel, *columnsLabel;
  QLineEdit *rowsStartBox, *rowsEndBox, *columnsStartBox, *columnsEndBox;
  QPushButton *okButton, *cancelButton;
  int maxRows = 0, maxColumns = 0;
  int result = 2;  // 1 after OK; anything else is Cancel

  // The opener's part: the counts found, and the whole table as the default range.
  void setCounts(int rows, int columns);
  mplot::PlotRange range() const;
  void okButtonClick();
  void cancelButtonClick();

 private:
  mplot::PlotRange range_;
};

class TdotPlotForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TdotPlotForm(QWidget* owner = nullptr);
  QLabel *seq1Label, *seq2Label, *Label3;
  QComboBox *windowSizeBox, *mismatchBox, *matBox;
  QCheckBox *noMismatch, *simCheck;
  QPushButton *Button3, *Button1, *Button2;
  std::string outputFile;  // empty: the opener's default

  void noMismatchClick();
  void Button3Click();
  // The protein layout: similarity controls shown, buttons lower, full mode ticked.
  void showProteinOptions();
  int windowSize() const;
  int mismatchLimit() const;
};
