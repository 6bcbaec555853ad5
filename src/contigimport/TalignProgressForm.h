#pragma once
// "Alignment Construction  Progress ...": the stay-on-top window of the long contig
// operations, with two bars, an optional block of memory read-outs and a Cancel button that
// only raises a flag. AlignProgressSink connects the aligner and the .ace import to it,
// from the window's own thread or from a worker.
#include "contigimport/aceimport.h"
#include "contigimport/bandalign.h"

#include <QDialog>
#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

class TalignProgressForm : public QDialog {
  Q_OBJECT
 public:
  explicit TalignProgressForm(QWidget* owner = nullptr);

  QLabel* pl1;
  QProgressBar* pb1;
  QLabel* perc1;
  QLabel* pl2;
  QProgressBar* pb2;
  QLabel* perc2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* physMemLabel;
  QLabel* memUsedLabel;
  QLabel* pageFilrSizeLabel;
  QLabel* pageFileLeftLabel;
  QPushButton* Button1;

  // Set by Cancel and never cleared; read from any thread.
  std::atomic<bool> cancelRequested{false};
  void Button1Click() { cancelRequested = true; }

  // Shows the eight memory labels and makes room for them and the Cancel button.
  void showMemoryBlock();
  void refreshMemoryFigures();
  // Each sets its controls and repaints them at once.
  void setFirstBar(const std::string& caption, int maximum, int position);
  void setFirstBarPosition(int position, int percent);
  void setSecondBar(const std::string& caption, int maximum);
  void setSecondBarPosition(int position, int percent);
  void setSecondCaption(const std::string& caption);
};

// The operations' side of the dialog. On the dialog's thread each step paints at once and,
// where the aligner reports a row, lets pending events run so Cancel can be pressed; from a
// worker thread each step is handed to the dialog's thread (messages and questions wait for
// their answer).
class AlignProgressSink : public calign::AlignProgress, public ace::ImportProgress {
 public:
  explicit AlignProgressSink(TalignProgressForm& form) : form_(form) {}
  void stepCaption(const std::string& caption) override;
  void rowsStart(int rows) override;
  void rowsDone(int row, int percent) override;
  void memoryFigures() override;
  bool cancelRequested() override { return form_.cancelRequested; }
  void report(const std::string& text) override;
  bool confirm(const std::string& text, const std::string& caption) override;
  void secondBarStart(int maximum, const std::string& caption) override;
  void secondBarPosition(int position, const std::string& percent) override;

 private:
  template <class Fn>
  void onFormThread(Fn fn, bool wait);
  TalignProgressForm& form_;
};
