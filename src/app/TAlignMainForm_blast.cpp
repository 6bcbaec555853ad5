// The BLAST menu's local commands and the results windows of a local search.
#include "app/TAlignMainForm.h"
#include "app/textwindow.h"
#include "blast/TLBForm.h"
#include "platform/richtext.h"
#include "platform/text.h"

#include <QMdiSubWindow>

void TAlignMainForm::LocalBlast1Click(QObject*) {
  // Not modal: the search it starts leaves every window usable.
  auto* dlg = new blast::TLBForm(this);
  dlg->programDir = programDir;
  dlg->tempDir = tempDir;
  dlg->mainWindow = this;
  dlg->setQuery("");
  plat::showModeless(dlg);
}

void TAlignMainForm::Createalocalproteindatabase1Click(QObject*) {
  blast::CreateLocalBlastDatabase(true, databaseDir, tempDir, programDir);
}

void TAlignMainForm::Createalocalnucleotidedatabasefile1Click(QObject*) {
  blast::CreateLocalBlastDatabase(false, databaseDir, tempDir, programDir);
}

QWidget* TAlignMainForm::openSearchWindow(const std::string& caption, const std::string& text) {
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle(plat::fromDocText(caption));
  // BLAST reports are plain columns: never read as rich text, never wrapped.
  w->RichEdit1->setPlainTextMode(true);
  w->RichEdit1->setWordWrap(false);
  w->RichEdit1->setText(text);
  w->RichEdit1->setModified(false);
  QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  (frame ? frame : w)->move(0, 0);
  w->repaint();
  return w;
}

void TAlignMainForm::setSearchWindow(QWidget* window, const std::string& caption, const std::string& text,
                                     bool unsaved) {
  auto* w = qobject_cast<TMainForm*>(window);
  // The waiting window was closed (and may not be gone yet), or holds what the user wrote
  // into it: the outcome comes in a window of its own.
  if (!w || w->isHidden() || w->hasUnsavedWork()) w = static_cast<TMainForm*>(openSearchWindow(caption, text));
  w->setWindowTitle(plat::fromDocText(caption));
  w->RichEdit1->setText(text);
  // A result that stands nowhere on disk asks before its window goes, as every command's does.
  w->RichEdit1->setModified(unsaved);
}
