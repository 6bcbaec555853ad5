/*
 * Fills the alignment window's two comparison hooks with functions that open text windows in the
 * main frame. One shows lines from memory in a small window, the other a file in a maximized one.
 * Both turn word wrap off and clear the modified flag once the text is in.
 */
#include "app/comparewindows.h"

#include "aligneditor/TAlignForm.h"
#include "app/TAlignMainForm.h"
#include "app/textwindow.h"
#include "platform/richtext.h"
#include "platform/text.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The click handler runs only while wrap is on; the menu text is set either way.
void wrapOff(TMainForm* w) {
  if (w->RichEdit1->wordWrap()) w->WordWrap1Click();
  if (QAction* a = w->item("WordWrap1")) a->setText(QStringLiteral("Word Wrap"));
}

}  // namespace

void installCompareWindows(TAlignMainForm* main) {
  // The hooks may outlive the frame. This pointer turns null when the frame is deleted, and both
  // hooks then return at once.
  QPointer<TAlignMainForm> frame(main);
  TAlignForm::CompareHooks& hooks = TAlignForm::compareHooks();
  hooks.showSummary = [frame](const std::string& caption, const std::vector<std::string>& lines) {
    if (!frame) return;
    auto* w = new TMainForm(nullptr, frame.data());
    w->setWindowTitle(plat::fromDocText(caption));
    std::string text;
    for (const auto& l : lines) (text += l) += '\n';
    w->RichEdit1->setPlainTextMode(true);
    w->RichEdit1->setText(text);
    // Must follow setText, so that the filled-in text does not count as an edit.
    w->RichEdit1->setModified(false);
    wrapOff(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showNormal();
    else w->showNormal();
    // Small, though never so small that its tool bar is cut.
    w->resizeShowingControls(QSize(400, 350));
  };
  hooks.showReport = [frame](const std::string& caption, const std::string& path) {
    if (!frame) return;
    auto* w = new TMainForm(nullptr, frame.data());
    w->setWindowTitle(plat::fromDocText(caption));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
    else w->showMaximized();
    wrapOff(w);
    w->RichEdit1->setPlainTextMode(true);
    w->RichEdit1->loadFromFile(path);
    w->RichEdit1->setModified(false);
    w->FormResize();
  };
}
