// Opening files and new alignment windows.
#include "app/TAlignMainForm.h"
#include "platform/dialogs.h"

void TAlignMainForm::wireOpenCommands() {}

void TAlignMainForm::FileNewClick(QObject*) {}
void TAlignMainForm::FileOpenClick(QObject*) {}
void TAlignMainForm::OpenAs1Click(QObject*) {}

void TAlignMainForm::OpenFileByContent(const std::string& fileName, bool, int) {
  plat::showMessage("Opening files is not available yet:\n" + fileName);
}
