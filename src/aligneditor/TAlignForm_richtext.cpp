// Export > "Rich Text with current shaded view settings": the graphic view's rich-text export
// run over every sequence on a view that the user does not see.
#include "aligneditor/TAlignForm.h"

std::function<void(TAlignForm& source)>& alignform::LaunchCommands::richTextHook() {
  static std::function<void(TAlignForm&)> hook;
  return hook;
}

void alignform::LaunchCommands::RichTextwithcurrentshadedviewsettingspreferences1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->RichTextwithcurrentshadedviewsettingspreferences1Click(sender);
    return;
  }
  // The export takes every sequence, not only those selected before.
  w.SelectAll1Click();
  if (const auto& hook = richTextHook()) hook(w);
}
