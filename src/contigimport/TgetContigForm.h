#pragma once
// "Create a contig alignment": the standard sequence (from a file or the clipboard, read
// into the opener's work document) and the list of .ace files the contig builder reads.
#include "platform/forms.h"

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TAlignForm2;
class WorkMainWindow;

class TgetContigForm : public plat::ModalForm {
  Q_OBJECT
 public:
  TgetContigForm(QWidget* owner, WorkMainWindow* mainWindow);

  QLabel* Label2;
  QPushButton* Button2;
  QPushButton* Button1;
  QLineEdit* stdFileBox;
  QPlainTextEdit* standardBox;
  QLabel* Label1;
  QCheckBox* screenCheck;
  QListWidget* aceFilesBox;
  QPushButton* addBtn;
  QPushButton* removeBtn;
  QPushButton* okBtn;
  QPushButton* cancelBtn;

  WorkMainWindow* mainWindow;
  std::string standardFileName;
  TAlignForm2* workDocument = nullptr;  // the opener's; empty when adding to an open window
  std::string tempFolder;               // where the clipboard text is put for reading

  // The add form's set-up: the standard is the window's, shown read-only.
  void showFixedStandard(const std::string& text);

  void Button1Click();
  void Button2Click();
  void addBtnClick();
  void removeBtnClick();

  std::vector<std::string> aceFiles() const;
  std::string standardText() const;

  static const char* const kFilter;

 private:
  void addFiles(const std::vector<std::string>& paths);
  void emptyWorkDocument();
};
