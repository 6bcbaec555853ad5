// Small commands of the main frame that other windows reuse.
#include "app/TAlignMainForm.h"

void TAlignMainForm::wireWindowCommands() {}

void TAlignMainForm::NewText1Click(QObject*) {}
void TAlignMainForm::NewfromClipboard1Click(QObject*) {}
void TAlignMainForm::Preferences2Click(QObject*) {}
void TAlignMainForm::ViewBookmarks1Click(QObject*) {}
