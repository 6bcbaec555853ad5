#pragma once
// The hydrophobicity profile dialog: a window size (and for the moments an angle), then
// one profile per selected protein into a new chart window, or for type 9 the moment
// matrix of one sequence written as a matrix data table and opened by content.
#include "analysis/TcForm.h"
#include "platform/forms.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ThydroForm : public plat::ModalForm {
  Q_OBJECT
 public:
  ThydroForm(QWidget* owner, int scaleType);

  // One record of the source alignment window.
  struct Row {
    std::string title;
    bool selected = false;
    int residueClass = 0;  // 0 protein, 1 nucleotide, 2 and above not a sequence
    std::string_view text;
  };
  // What the source alignment window hands over.
  struct Source {
    std::function<std::vector<Row>()> rows;  // read again after selectAll
    std::function<void()> selectAll;
    std::string tempDir;                     // the moment matrix's table goes in a private folder here
    char decimalSeparator = '.';
    ChartHost chartHost;
    std::function<void(TcForm*)> chartOpened;
    std::function<void(const std::string& path)> openFileByContent;
  };
  Source source;

  QCheckBox* degapCheck;
  QLabel* Label1;
  QLineEdit* winBox;
  QLabel* rLabel;
  QLineEdit* rBox;
  QPushButton* Button1;  // "Run Plot"
  QPushButton* Button2;  // "Cancel"

  int scaleType;
  std::string scaleTitle;
  int windowSize = 0;
  // The table file written by the last moment matrix.
  std::string tablePath;

  void Button1Click();
  void Button2Click();
  void WriteMomentMatrix();

 private:
  bool readWindow();
  void plotProfiles();
};
