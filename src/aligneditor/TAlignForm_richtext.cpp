// Export > "Rich Text with current shaded view settings": the graphic view's rich-text export
// run over every sequence on a view that the user does not see.
#include "aligneditor/TAlignForm.h"

std::function<void(TAlignForm& source)>& TAlignForm::richTextHook() {
  static std::function<void(TAlignForm&)> hook;
  return hook;
}

void TAlignForm::RichTextwithcurrentshadedviewsettingspreferences1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->RichTextwithcurrentshadedviewsettingspreferences1Click(sender);
    return;
  }
  // The export takes every sequence, not only those selected before.
  SelectAll1Click();
  if (const auto& hook = richTextHook()) hook(*this);
}
