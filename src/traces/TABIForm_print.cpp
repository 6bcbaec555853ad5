// Printing the trace: Print, Print Setup, the Print Scaling items and the page copy as a metafile.
#include "traces/TABIForm.h"

#include <QAction>

void TABIForm::Print1Click() {}
void TABIForm::PrintSetup1Click() {}
void TABIForm::PrintTrace() {}

void TABIForm::setPrintXScaling(int index) {
  static constexpr double factors[] = {0.25, 0.5, 1, 2, 4};
  UncheckPrintXScaling();
  printXScale = printXScaleBase * factors[index];
  const char* names[] = {"N0251", "N051", "N12", "N41", "N4002"};
  item(names[index])->setChecked(true);
}

void TABIForm::setPrintYScaling(int index) {
  static constexpr double factors[] = {0.25, 0.5, 1, 2, 4};
  UncheckPrintYScaling();
  printYScale = printYScaleBase * factors[index];
  const char* names[] = {"N251", "N501", "N1001", "N2001", "N4003"};
  item(names[index])->setChecked(true);
}

void TABIForm::UncheckPrintXScaling() {
  for (auto* n : {"N0251", "N051", "N12", "N41", "N4002", "other1"}) item(n)->setChecked(false);
}

void TABIForm::UncheckPrintYScaling() {
  for (auto* n : {"N251", "N501", "N1001", "N2001", "N4003", "other2"}) item(n)->setChecked(false);
}

void TABIForm::other1Click() {}
void TABIForm::other2Click() {}
void TABIForm::CopyasMetafile1Click() {}
