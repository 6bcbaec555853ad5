/*
 * Draws a two-bar progress window and carries updates to it from whichever thread does the work.
 * The form's setters write their controls and repaint them straight away, because work on the
 * form's own thread keeps the event loop from doing it. The sink wraps progress calls in functions
 * that onFormThread runs in place or posts to the form's thread. Cancellation travels the other
 * way: the button raises a flag, and the work has to poll cancelRequested() to notice it.
 */
#include "contigimport/TalignProgressForm.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <algorithm>

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, bool visible = true) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->move(x, y);
  l->adjustSize();
  l->setVisible(visible);
  return l;
}

QProgressBar* makeBar(QWidget* parent, const char* name, int y) {
  auto* b = new QProgressBar(parent);
  b->setObjectName(name);
  b->setRange(0, 100);
  b->setValue(0);
  b->setTextVisible(false);
  b->setGeometry(8, y, 290, 16);
  return b;
}

// A label keeps the size of its old text, so it is fitted again, or a longer caption would be cut
// off.
void setText(QLabel* l, const std::string& text) {
  l->setText(plat::fromDocText(text));
  l->adjustSize();
  l->repaint();
}

std::string byteFigure(uint64_t bytes, uint64_t mb) { return std::to_string(bytes) + " Bytes (" + std::to_string(mb) + " Mb)"; }

}  // namespace

TalignProgressForm::TalignProgressForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowTitleHint) {
  setObjectName("alignProgressForm");
  setWindowTitle("Alignment Construction  Progress ...");
  setModal(false);
  pl1 = makeLabel(this, "pl1", "pl1", 8, 4);
  pb1 = makeBar(this, "pb1", 22);
  perc1 = makeLabel(this, "perc1", "perc1", 306, 22);
  pl2 = makeLabel(this, "pl2", "pl2", 8, 50);
  pb2 = makeBar(this, "pb2", 68);
  perc2 = makeLabel(this, "perc2", "perc2", 306, 68);
  const QString blanks(31, ' ');
  Label1 = makeLabel(this, "Label1", "Physical memory available", 8, 120, false);
  Label2 = makeLabel(this, "Label2", "Physical memory in use", 8, 138, false);
  Label3 = makeLabel(this, "Label3", "Allocated pagefile size", 8, 156, false);
  Label4 = makeLabel(this, "Label4", "Free pagefile still left", 8, 174, false);
  // The figures stand right of the widest heading, whatever the font makes of it.
  const int figures = 8 + std::max({Label1->width(), Label2->width(), Label3->width(), Label4->width()}) + 10;
  physMemLabel = makeLabel(this, "physMemLabel", blanks, figures, 120, false);
  memUsedLabel = makeLabel(this, "memUsedLabel", blanks, figures, 138, false);
  pageFilrSizeLabel = makeLabel(this, "pageFilrSizeLabel", blanks, figures, 156, false);
  pageFileLeftLabel = makeLabel(this, "pageFileLeftLabel", blanks, figures, 174, false);
  Button1 = new QPushButton("Cancel", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(138, 198, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // The window ends at 114, above the memory rows that begin at 120 and the Cancel button at 198;
  // showMemoryBlock() enlarges it to bring them into view.
  setFixedSize(350, 114);
}

void TalignProgressForm::showMemoryBlock() {
  for (QLabel* l : {Label1, Label2, Label3, Label4, physMemLabel, memUsedLabel, pageFilrSizeLabel, pageFileLeftLabel})
    l->setVisible(true);
  // Room for a figure of twelve digits in this font (the designed width fitted a smaller one).
  const int figureWidth = physMemLabel->fontMetrics().horizontalAdvance("000000000000 Bytes (000000 Mb)");
  // The width can grow but not shrink; the height comes to 198 + 25 + 10 = 233.
  setFixedSize(std::max(width(), physMemLabel->x() + figureWidth + 8), Button1->geometry().top() + Button1->height() + 10);
}

void TalignProgressForm::refreshMemoryFigures() {
  const plat::MemoryStatus m = plat::memoryStatus();
  // Integer division comes first, so the physical figure drops to a multiple of 16: 8589934592
  // bytes give 536 * 16 = 8576. The page file figures are cut to whole millions, 8589 for the same
  // count.
  setText(physMemLabel, byteFigure(m.totalPhysicalBytes, m.totalPhysicalBytes / 16000000 * 16));
  setText(memUsedLabel, std::to_string(m.memoryLoadPercent) + "%");
  setText(pageFilrSizeLabel, byteFigure(m.totalPageFileBytes, m.totalPageFileBytes / 1000000));
  setText(pageFileLeftLabel, byteFigure(m.freePageFileBytes, m.freePageFileBytes / 1000000));
}

// The range goes in before the value because QProgressBar ignores a value outside its range. A
// negative maximum becomes 0, and a range of 0 to 0 makes Qt show a busy bar.
void TalignProgressForm::setFirstBar(const std::string& caption, int maximum, int position) {
  setText(pl1, caption);
  pb1->setRange(0, std::max(maximum, 0));
  pb1->setValue(position);
  pb1->repaint();
  setText(perc1, "0%");
}

void TalignProgressForm::setFirstBarPosition(int position, int percent) {
  pb1->setValue(position);
  pb1->repaint();
  setText(perc1, std::to_string(percent) + "%");
}

// An empty caption leaves the present one standing, which rowsStart() relies on.
void TalignProgressForm::setSecondBar(const std::string& caption, int maximum) {
  if (!caption.empty()) setText(pl2, caption);
  pb2->setRange(0, std::max(maximum, 0));
  pb2->setValue(0);
  pb2->repaint();
  setText(perc2, "0%");
}

void TalignProgressForm::setSecondBarPosition(int position, int percent) {
  pb2->setValue(position);
  pb2->repaint();
  setText(perc2, std::to_string(percent) + "%");
}

void TalignProgressForm::setSecondCaption(const std::string& caption) { setText(pl2, caption); }

// A blocking call to the current thread would deadlock, so work already there runs directly. A
// posted function may run after the caller has returned: lambdas passed with wait false must
// capture their data by value, and the sink has to outlive them.
template <class Fn>
void AlignProgressSink::onFormThread(Fn fn, bool wait) {
  if (QThread::currentThread() == form_.thread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(&form_, fn, wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void AlignProgressSink::stepCaption(const std::string& caption) {
  onFormThread([this, caption] { form_.setSecondCaption(caption); }, false);
}

void AlignProgressSink::rowsStart(int rows) {
  onFormThread([this, rows] { form_.setSecondBar(std::string(), rows); }, false);
}

void AlignProgressSink::rowsDone(int row, int percent) {
  // While the work occupies the form's thread, clicks wait in the queue, so events are run here
  // and other handlers may execute before this returns. With a worker, the form's own event loop
  // does that.
  if (QThread::currentThread() == form_.thread()) {
    form_.setSecondBarPosition(row, percent);
    plat::processMessages();  // Cancel is read here
  } else {
    onFormThread([this, row, percent] { form_.setSecondBarPosition(row, percent); }, false);
  }
}

void AlignProgressSink::memoryFigures() {
  onFormThread([this] { form_.refreshMemoryFigures(); }, false);
}

void AlignProgressSink::report(const std::string& text) {
  onFormThread([text] { plat::showMessage(text); }, true);
}

// Capturing by reference works because the call waits: yes must still exist when the form's thread
// writes it. An answer other than Yes returns false.
bool AlignProgressSink::confirm(const std::string& text, const std::string& caption) {
  bool yes = false;
  onFormThread([&] { yes = plat::messageBox(text, caption, plat::Yes | plat::No, plat::Icon::Question) == plat::Yes; },
               true);
  return yes;
}

void AlignProgressSink::secondBarStart(int maximum, const std::string& caption) {
  onFormThread([this, maximum, caption] { form_.setSecondBar(caption, maximum); }, false);
}

// The percent arrives as finished text, so the controls are written directly;
// setSecondBarPosition() takes a number and adds the sign itself.
void AlignProgressSink::secondBarPosition(int position, const std::string& percent) {
  onFormThread(
      [this, position, percent] {
        form_.pb2->setValue(position);
        form_.pb2->repaint();
        setText(form_.perc2, percent);
      },
      false);
}
