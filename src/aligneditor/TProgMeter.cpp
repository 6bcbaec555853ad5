/*
 * Builds a progress window and runs long work beside it. start shows the window, which clears the
 * cancel flag through showEvent; setPercent moves the bar; Cancel only sets the flag, which the
 * operation has to read. runBesideMeter puts the work on a second thread and links the two with
 * atomics: the position comes out through one, the wish to end goes in through the other, and show
 * runs on the calling thread.
 */
#include "aligneditor/TProgMeter.h"

#include "platform/text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <thread>

TProgMeter::TProgMeter(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("ProgMeter");
  setWindowTitle("Progress ...");
  setFixedSize(438, 125);
  setModal(false);
  QFont f("MS Sans Serif");
  f.setPointSize(8);
  setFont(f);
  auto label = [this](const char* name, QRect r, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(name);
    l->setGeometry(r);
    return l;
  };
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(2, 9, 433, 113);
  Label1 = label("Label1", QRect(15, 31, 322, 18), "Calculating ... Please be patient");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(15, 57, 362, 25);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  progPercent = label("progPercent", QRect(384, 62, 45, 11), "0%");
  progLabel = label("progLabel", QRect(16, 95, 209, 11), "Position 0 out of 0");
  Button1 = new QPushButton("Cancel", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(184, 88, 75, 25);
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
}

void TProgMeter::showEvent(QShowEvent* e) {
  FormShow(this);
  QDialog::showEvent(e);
}

void TProgMeter::closeEvent(QCloseEvent* e) { e->ignore(); }

void TProgMeter::start(const std::string& message, const std::string& position) {
  ProgressBar1->setValue(0);
  Label1->setText(plat::fromDocText(message));
  Label1->repaint();
  progLabel->setText(plat::fromDocText(position));
  show();
  repaint();
}

// The bar is clamped but the text is not: 120 gives a full bar and "120%". repaint draws at once,
// without waiting for the event loop.
void TProgMeter::setPercent(int percent) {
  if (!isVisible()) return;
  ProgressBar1->setValue(std::clamp(percent, ProgressBar1->minimum(), ProgressBar1->maximum()));
  progPercent->setText(QString::number(percent) + "%");
  ProgressBar1->repaint();
  progPercent->repaint();
}

void runBesideMeter(TProgMeter& meter, const std::function<void(int)>& show,
                    const std::function<void(std::atomic<int>& at, const std::atomic<bool>& stop)>& work) {
  // -1 means no position yet; follow passes on values from 0 up, and only when they change.
  std::atomic<int> at{-1};
  std::atomic<bool> stop{false}, done{false};
  std::exception_ptr failed;
  int shown = -1;
  // Turns in every event loop, a message box's too.
  auto follow = [&] {
    if (const int a = at.load(); a != shown && a >= 0) show(shown = a);
    if (meter.cancelled) stop = true;
  };
  QTimer tick;
  tick.setInterval(25);
  QObject::connect(&tick, &QTimer::timeout, follow);
  tick.start();
  std::thread worker([&] {
    try {
      work(at, stop);
    } catch (...) {
      failed = std::current_exception();
    }
    // Set before the wake-up is posted, so the loop finds it true when it wakes instead of waiting
    // again.
    done = true;
    // Wakes the loop below at once.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  });
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    follow();
  } while (!done);
  // The worker uses locals of this function by reference, so it must end before they go; joining
  // also makes failed readable here. The last follow shows a position stored after the loop's
  // final turn.
  worker.join();
  tick.stop();
  follow();
  if (failed) std::rethrow_exception(failed);
}
