#pragma once
// "Find conserved regions of an alignment": the limits of the search, the reports to make,
// and the search itself on "Start".
#include "analysis/conserved.h"
#include "platform/forms.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TconservedForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TconservedForm(QWidget* owner = nullptr);

  // What the alignment window hands over: its selected records in document order.
  struct Source {
    std::vector<std::string> titles;
    std::vector<std::string_view> residues;
    int length = 0;
    std::string fileName;
    std::string versionText;
    std::function<std::string()> dateTime;  // short date and long time
    std::function<void(const std::string& caption, const std::string& text)> showReport;
    // Opens a Fasta text as a new alignment document; false when no window slot is free.
    std::function<bool(const std::string& text)> openFasta;
  };
  Source source;

  QCheckBox* noGapsCheck;
  QCheckBox* limitGapsCheck;
  QLineEdit* limitGapsBox;
  QCheckBox* limitGapStretchCheck;
  QLineEdit* limitGapStretchBox;
  QLineEdit* minLengthBox;
  QLineEdit* maxAverageBox;
  QCheckBox* maxEntropyCheck;
  QLineEdit* maxEntropyBox;
  QCheckBox* allowExceptionsCheck;
  QLineEdit* allowExceptionsBox;
  QCheckBox* textReportCheck;
  QCheckBox* fastaReportCheck;
  QPushButton* Button1;  // "Start"
  QPushButton* Button2;  // "Cancel"

  void Button1Click();
  void Button2Click();

  // The regions of the last search.
  std::vector<conserved::Region> regions;

 private:
  char decimal_ = '.';
};
