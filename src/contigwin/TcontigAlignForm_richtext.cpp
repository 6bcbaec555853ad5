// Export > "Rich Text with current shaded view settings": the graphic view's rich-text export
// run over every row on a view that the user does not see.
#include "contigwin/TcontigAlignForm.h"

std::function<void(TcontigAlignForm& source)>& TcontigAlignForm::richTextHook() {
  static std::function<void(TcontigAlignForm&)> hook;
  return hook;
}

void TcontigAlignForm::RichTextwithcurrentshadedviewsettingspreferences1Click(QObject*) {
  SelectAll1Click();
  if (const auto& hook = richTextHook()) hook(*this);
}
