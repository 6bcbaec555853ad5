#pragma once
// "Sequence groups": creates, renames, recolours and deletes the groups of one alignment
// document and moves its sequences in and out of them. Edits the group table in place
// (there is no cancel); the group operations do the work.
#include "documents/aligndocument.h"
#include "platform/forms.h"

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

class TseqGroupForm : public plat::ModalForm {
  Q_OBJECT
 public:
  // changed: the groups changed (the document is modified); repaint: the window redraws
  // its sequences (after Delete).
  TseqGroupForm(QWidget* owner, docs::AlignDocument& doc, std::function<void()> changed,
                std::function<void()> repaint);

  docs::AlignDocument& ownerAlignment;
  std::vector<docs::seqStruct*> inGroupSeqs, freeSeqs;

  void RefreshGroupList();
  void seqGroupsBoxClick();
  void colorBtnClick();
  void addBtnClick();
  void modifyBtnClick();
  void leftShiftBtnClick();   // "<<": available sequences join the group
  void rightShiftBtnClick();  // ">>": members leave it
  void deleteBtnClick();
  void Button1Click();
  void setSwatchColor(int32_t c);
  int32_t swatchColor() const { return swatchColor_; }

  QListWidget *seqGroupsBox, *seqsInGroupBox, *seqsNotInGroupBox;
  QPushButton *rightShiftBtn, *leftShiftBtn, *colorBtn, *addBtn, *modifyBtn, *deleteBtn, *Button1;
  QTextEdit* groupDescBox;
  QLineEdit* newGroupEdit;
  QLabel* groupColorImage;
  QCheckBox* lockAlignCheck;

 private:
  std::function<void()> changed_, repaint_;
  int32_t swatchColor_ = 0xFFFFFF;
  int shownGroup_ = -1;  // the group whose members the two lists show
  int selectedGroupCount() const;
  void fillSequenceLists();
  void applyMembers();
};
