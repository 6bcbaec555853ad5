// Restriction maps from the main frame: map windows for document rows, the enzymes-by-company
// browser on a short-lived, minimised map window, and the map window's plain-text reports.
#include "app/TAlignMainForm.h"
#include "app/textwindow.h"
#include "maps/TenzForm.h"
#include "maps/TrestMapForm.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/richtext.h"
#include "platform/text.h"

#include <QMdiSubWindow>

void TAlignMainForm::wireRestMapCommands() { wire("ViewRestrictionEnzymes1", &TAlignMainForm::ViewRestrictionEnzymes1Click); }

bool TAlignMainForm::openRestrictionMap(QWidget* owner, const std::string& title, const std::string& residues,
                                        const std::string& sourceName, bool withSequence) {
  TrestMapForm* w = TrestMapForm::open(owner, this);
  if (!w) return false;
  if (withSequence) w->setSource(title, residues, sourceName);
  else w->sourceName = sourceName;
  return true;
}

void TAlignMainForm::ViewRestrictionEnzymes1Click(QObject*) {
  const std::string table = TrestMapForm::enzymeTableFor(this);
  if (table.empty()) return;
  // Never shown: the browser reads its table and manufacturer box.
  TrestMapForm map(nullptr, this, table);
  map.setWindowState(Qt::WindowMinimized);
  map.listAll = true;
  if (map.LoadEnzymeTable()) {
    TenzForm browser(this);
    browser.mapForm = &map;
    browser.FillEnzymeList();
    browser.showModal();
  }
  map.ReleaseEnzymeTable();
}

void TAlignMainForm::showPlainReport(const std::string& caption, const std::string& text, bool maximised) {
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle(plat::fromDocText(caption));
  w->RichEdit1->setPlainTextMode(true);
  if (w->RichEdit1->wordWrap()) w->WordWrap1Click();
  w->RichEdit1->setText(text);
  w->RichEdit1->setModified(false);
  // The text window sizes itself after joining a maximised frame; normal first, so the
  // maximised state takes the frame's whole client area.
  if (maximised)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      sub->showNormal();
      sub->showMaximized();
    }
}
