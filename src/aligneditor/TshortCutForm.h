#pragma once
// "Customize Shortcuts": lists an alignment window's menu items three levels deep with their
// shortcuts; a key pressed on a line becomes that item's shortcut (and its split partner's).
#include "platform/forms.h"

#include <QKeySequence>
#include <string>

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class TAlignForm;

class TshortCutForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TshortCutForm(QWidget* owner);

  TAlignForm* ownerWindow = nullptr;
  int savedTopIndex = 0;
  int lastKeyDown = -1;

  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* updateButton = nullptr;

  void FormShow();
  // key 0 with no modifiers removes the shortcut.
  void ApplyShortcut(int line, int key, Qt::KeyboardModifiers shift);
  void ListBox1KeyDown(int key, Qt::KeyboardModifiers shift);
  void ListBox1KeyUp();
  void Button1Click();
  void updateButtonClick();

  // Indent and caption padded or cut to 60 characters, as listed.
  static std::string lineHead(int level, const QAction* a);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
