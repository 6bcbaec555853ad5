#pragma once
// The progress window of long operations: a message, a bar from 0 to 100, a percentage,
// a position line and "Cancel". It does no work; the operation writes its texts, lets
// messages run and polls `cancelled`. The user cannot close it.
#include <QDialog>

#include <atomic>
#include <functional>
#include <string>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TProgMeter : public QDialog {
  Q_OBJECT
 public:
  explicit TProgMeter(QWidget* owner = nullptr);

  QFrame* Bevel1;
  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QLabel* progPercent;
  QLabel* progLabel;
  QPushButton* Button1;
  bool cancelled = false;

  void FormShow(QObject* sender = nullptr) { cancelled = false; }
  void Button1Click(QObject* sender = nullptr) { cancelled = true; }

  // The usual protocol in one place: message and position line, bar at 0, shown.
  void start(const std::string& message, const std::string& position = {});
  // Work done as a percentage (integer division by the caller): bar and "n%".
  void setPercent(int percent);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override {}  // Esc does not close it either
};

// Runs `work` on a thread of its own while this thread serves the windows, and returns once
// it has ended (events ran at least once meanwhile). The work stores the position it has
// reached in `at` and ends early once `stop` is set; the meter shows each new position
// through `show`, and its Cancel sets `stop`. A message raised meanwhile holds this thread
// only: the work goes on, and the meter follows it. What the work throws is thrown here.
void runBesideMeter(TProgMeter& meter, const std::function<void(int)>& show,
                    const std::function<void(std::atomic<int>& at, const std::atomic<bool>& stop)>& work);
