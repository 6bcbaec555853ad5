// Contig documents opened by content (a multiple-contig file or a phrap .ace file) and
// contig alignments built from .ace files each get a contig window of its own (no
// registry slot).
#include "app/TAlignMainForm.h"
#include "contigwin/TcontigAlignForm.h"

#include "platform/text.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>

void TAlignMainForm::openContigWindow(const std::string& fileName, bool ace) {
  auto* w = new TcontigAlignForm(this, -1, this);
  QPointer<TcontigAlignForm> alive(w);
  const bool read = ace ? w->ReadAceFile(fileName) : w->ReadMultiplePhrapFile(fileName);
  if (!alive) return;
  if (!read) {
    // Nothing was read: the reader has said why, and no window stays behind.
    delete w;
    return;
  }
  QMdiSubWindow* sub = addChild(w);
  if (w->openMaximized)
    sub->showMaximized();
  else
    sub->show();
  // The layout follows the size the frame gave the window.
  w->FormResize();
  if (w->view.showControlBar && w->Edit1) w->Edit1->setFocus();
}

void TAlignMainForm::Createacontigalignmentfromacefiles1Click(QObject*) { buildContigWindow(true); }

void TAlignMainForm::Createacontiglistfromacefilesdontalignthem1Click(QObject*) { buildContigWindow(false); }

void TAlignMainForm::buildContigWindow(bool aligned) {
  auto* w = new TcontigAlignForm(this, -1, this);
  QPointer<TcontigAlignForm> alive(w);
  QMdiSubWindow* sub = addChild(w);
  if (w->openMaximized)
    sub->showMaximized();
  else
    sub->show();
  w->FormResize();
  if (aligned)
    w->BuildContigAlignment();
  else
    w->BuildContigList();
  if (!alive) return;
  if (w->doc.rowCount() == 0) {
    // Cancelled, or nothing read: no empty window and no save prompt.
    w->modified = false;
    sub->close();
    return;
  }
  if (w->view.showControlBar && w->Edit1) w->Edit1->setFocus();
}
