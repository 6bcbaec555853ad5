#pragma once
// "Select Files/Directories": one file, or one folder with or without its subfolders; can
// create a folder that does not exist yet. Linux has no drives: a folder tree (the path
// from "/" down to the current folder, with its subfolders) and the folder's file list.
#include "platform/forms.h"

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TselectDirForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TselectDirForm(QWidget* owner = nullptr);

  QLabel* Label1;
  QLineEdit* directoryEdit;
  QTreeWidget* DirectoryListBox1;
  QListWidget* FileListBox1;
  QCheckBox* subDirCheck;
  QPushButton* Button1;
  QPushButton* Button2;

  bool cancelled = false;
  bool accepted = false;
  // The contig source dialog's ".screen.ace" box; unset for openers that only want a folder,
  // which then check no file name.
  std::optional<bool> screenOnly;

  // The folder list's folder (what OK hands back).
  const std::string& folder() const { return folder_; }
  void setFolder(const std::string& path);
  // Full path of the chosen file (selected in the list, or typed and accepted), empty
  // when none.
  std::string selectedFile() const;

  void FormShow();
  void DirectoryListBox1Change(QTreeWidgetItem* item);
  void DirectoryListBox1MouseUp();
  void FileListBox1Change();
  void FileListBox1DblClick();
  void Button1Click();
  void Button2Click();
  void FormResize();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool breaksRule(const std::string& file) const;
  // The box's text as a full path (a relative name taken in the listed folder).
  std::string typedPath() const;
  std::string folder_;
  std::string typedFile_;  // an existing file typed into the box and accepted
};
