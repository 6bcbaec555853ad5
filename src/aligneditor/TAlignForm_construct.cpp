// Construction of the alignment window: controls, defaults and saved view settings.
#include "aligneditor/TAlignForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolButton>

TAlignForm::TAlignForm(QWidget* owner, int slot, AlignMainWindow* main)
    : plat::ChildForm(owner), mainWindow(main), slotIndex(slot) {
  doc.setHost(this);
}

TAlignForm::~TAlignForm() { doc.setHost(nullptr); }

QToolButton* TAlignForm::button(const std::string& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : qobject_cast<QToolButton*>(it->second);
}
QAction* TAlignForm::item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}
QMenu* TAlignForm::menu(const std::string& name) const {
  QAction* a = item(name);
  return a ? a->menu() : nullptr;
}
QWidget* TAlignForm::control(const std::string& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}
bool TAlignForm::buttonDown(const std::string& name) const {
  QToolButton* b = button(name);
  return b && b->isChecked();
}
void TAlignForm::setButtonDown(const std::string& name, bool down) {
  if (QToolButton* b = button(name)) b->setChecked(down);
}
void TAlignForm::setItemChecked(const std::string& name, bool checked) {
  if (QAction* a = item(name)) {
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

void TAlignForm::LoadAnalysisPreferences() {}
void TAlignForm::LoadSimilarityMatrix() {}
void TAlignForm::FillFontBox() {}
void TAlignForm::TranslationToggleControl1Click(QObject*) {}
void TAlignForm::BuildRulerTexts() {}
void TAlignForm::OpenByFormat(const char*, const std::string&, int32_t code) { doc.formatCode = code; }
void TAlignForm::FindMaskSequence() {}
void TAlignForm::FindStructureMask() {}
void TAlignForm::UpdateRecentFiles(TAlignForm*) {}
void TAlignForm::userCommand(int id) { commandMessage(id); }
QWidget* TAlignForm::splitPartner() const { return splitPartnerPane; }
bool TAlignForm::commandMessage(int) { return false; }
bool TAlignForm::closeQuery() { return true; }
void TAlignForm::formClose() {}
void TAlignForm::showSequenceCount(const std::string&) {}
void TAlignForm::processMessages() {}
void TAlignForm::closeWindow() { close(); }
