#pragma once
// Folder src/maps: restriction enzymes, site searches and the restriction map window.
// The restriction map window: one nucleic-acid sequence in an editable box, the report
// sections, enzyme filters, manufacturer, translation frames and topology; it writes the
// selected-enzyme report and the restriction map into text windows of the main frame and
// opens the enzymes-by-company browser.
#include "analysis/codontable.h"
#include "maps/enzymes.h"
#include "platform/forms.h"

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

class AlignMainWindow;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

class TrestMapForm : public plat::ChildForm {
  Q_OBJECT
 public:
  using enzStruct = maps::enzStruct;

  // Reads the supplier block of enzymeFile into manBox; a bad supplier line raises plat::Error.
  TrestMapForm(QWidget* owner, AlignMainWindow* mainForm, const std::string& enzymeFile);
  ~TrestMapForm() override;

  // The user's enzyme.tab (settings folder, then the program's tables); empty, after the
  // enzyme table's message, when there is none.
  static std::string enzymeTableFor(AlignMainWindow* mainForm);
  // A document window's "Restriction Map": a new window inside the frame holding the
  // sequence (U as T, gaps removed); nullptr after the message when no table was found.
  static TrestMapForm* open(QWidget* owner, AlignMainWindow* mainForm);
  void setSource(const std::string& title, const std::string& residues, const std::string& documentName);

  AlignMainWindow* mainForm;
  std::string tablesFolder;  // the program's tables folder (default codon table)
  std::string enzymeFile;
  std::string seqName, sourceName;
  int savedHeight = 0;
  bool cancelled = false;
  bool listAll = false;

  // The table of the current operation (LoadEnzymeTable .. ReleaseEnzymeTable).
  maps::SupplierBlock suppliers;
  std::vector<enzStruct> enzymes;
  int enzymeCount() const { return static_cast<int>(enzymes.size()); }
  // The last codon table read in this window; none until one is.
  std::optional<analysis::CodonTable> codons;

  // Controls.
  QMenuBar* MainMenu = nullptr;
  QWidget* Panel1 = nullptr;
  QCheckBox *mapCheck, *alphCheck, *numCheck, *uniqueCheck, *fewCheck, *freqCheck, *noCutCheck;
  QCheckBox *fourBaseCheck, *fiveBaseCheck, *degenCheck, *largeCheck, *isoCheck;
  QComboBox* manBox;
  QPushButton* Button1;
  QToolButton* SpeedButton2;
  QLineEdit* titleBox;
  QCheckBox *fr1, *fr2, *fr3, *frn1, *frn2, *frn3;
  QCheckBox* circular;
  QPushButton *genMapButton, *cancelButton, *viewtableButton;
  QPlainTextEdit* seqBox;
  QStatusBar* StatusBar1;
  QAction* item(const std::string& name) const;

  // False after the message when the table could not be read.
  bool LoadEnzymeTable();
  void ReleaseEnzymeTable() { enzymes.clear(); }
  void LoadCodonTable();
  void GenerateMap();
  void ShowEnzymeTable();
  // Caption double click: rolled up to the caption, or back to the height it had.
  void rollUpOrDown();
  bool running() const { return running_; }
  std::string busyWith() const override { return running_ ? "generating a restriction map" : std::string(); }

  void genMapButtonClick(QObject* sender = nullptr);
  void viewtableButtonClick(QObject* sender = nullptr);
  void cancelButtonClick(QObject* sender = nullptr) { close(); }
  void SpeedButton2Click(QObject* sender = nullptr);

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void formActivate() override;

 private:
  void buildForm();
  void buildMenus();
  maps::EnzymeFilter filter() const;
  void setCommandsEnabled(bool on);
  QWidget* outer() const;
  std::map<std::string, QAction*> items_;
  bool running_ = false;
  bool closeAfterRun_ = false;
  std::atomic<bool> stop_{false};
};
