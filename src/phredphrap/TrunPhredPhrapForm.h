#pragma once
// Folder src/phredphrap: the phred and phrap runs and single-read .ace files.
// "Run Phred and Phrap": a list of chromatograms, an output folder, an optional vector file
// and scaffolds; Go writes the two batch files into the output folder and runs them one
// after the other, each by sh while the dialog shows it is busy.
#include "phredphrap/phredbatch.h"
#include "platform/forms.h"

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

class TrunPhredPhrapForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TrunPhredPhrapForm(QWidget* owner = nullptr);

  QListWidget* filesBox;
  QPushButton* addbtn;
  QPushButton* Button1;  // Remove
  QLineEdit* outputDirBox;
  QPushButton* Button2;  // output folder Select
  QCheckBox* runCrossMatchCheck;
  QLineEdit* vectorFileBox;
  QPushButton* Button3;  // vector file Select
  QLineEdit* sampleNameBox;
  QTextEdit* scaffoldBox;
  QPushButton* Button4;  // Load from file
  QPushButton* goBtn;
  QPushButton* cancelBtn;
  QLabel* statusLabel;   // what the run is doing

  std::string outputDir;
  // Where the programs are looked for first (its apps folder), then PATH.
  std::string programDir;

  void addbtnClick(QObject* sender = nullptr);
  void Button1Click(QObject* sender = nullptr);
  void Button2Click(QObject* sender = nullptr);
  void Button3Click(QObject* sender = nullptr);
  void Button4Click(QObject* sender = nullptr);
  void goBtnClick(QObject* sender = nullptr);
  void cancelBtnClick(QObject* sender = nullptr);

  bool running() const { return running_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  // Checks, writes the batch files and starts the first step; false when it stopped before.
  bool go();
  // Finds the programs of a run (cross_match too when screening) into p; false after naming
  // what is missing and where it was looked for.
  bool findPrograms(bool screen, phredphrap::Programs& p);
  // Runs one batch file while every window stays usable (its progress window can cancel
  // it); `next` follows its end, false after a failure, which it reports.
  void runBatch(const std::string& path, const std::string& step, const std::string& logPath,
                std::function<void(bool)> next);
  void setBusy(bool busy, const std::string& status);
  bool running_ = false;
};
