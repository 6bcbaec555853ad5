#pragma once
// The Preferences dialog: every preference key on eight pages. Save && Close checks every
// field first, then writes the keys, tests the folders and pushes the settings into the
// open windows. The RNA analyses also build it unshown and read its controls.
#include "platform/forms.h"
#include "settings/prefkeys.h"

#include <QFrame>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QScrollBar;
class QTabWidget;
class QPushButton;
class QLineEdit;
class TAlignMainForm;

// A colour panel: pressed looks sunken; released inside it opens the colour picker.
class TColourPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TColourPanel(QWidget* parent);
  unsigned colour() const { return colour_; }  // 0x00BBGGRR
  void setColour(unsigned c);
 signals:
  void picked(unsigned c);

 protected:
  void mousePressEvent(class QMouseEvent* e) override;
  void mouseReleaseEvent(class QMouseEvent* e) override;

 private:
  unsigned colour_ = 0xFFFFFF;
};

class TPrefsForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TPrefsForm(TAlignMainForm* frame, QWidget* owner = nullptr);

  QTabWidget* TabbedNotebook1 = nullptr;
  QPushButton* Apply = nullptr;
  QPushButton* Button1 = nullptr;
  QListWidget *nucIncludeBox = nullptr, *nucDontIncludeBox = nullptr;
  QListWidget *aminoIncludeBox = nullptr, *aminoDontIncludeBox = nullptr;
  QScrollBar *PBScroll = nullptr, *NBScroll = nullptr, *consensusPercentScroll = nullptr;
  QLineEdit *PBNum = nullptr, *NBNum = nullptr, *consensusPercentBox = nullptr;

  // Working values of the ten quality shading levels, index 0 = level 1.
  std::array<int, 10> qualityThreshold{}, qualityColor{}, qualityFontColor{};

  // Save && Close; false when a field stopped it (the dialog stays open).
  bool ApplyClick();
  void Button1Click();
  // ">>" / "<<": the selected items, last first, to the end of the other list.
  static void moveSelected(QListWidget* from, QListWidget* to);
  // The first field whose text cannot be stored, as the user sees it named; empty when all are fine.
  std::string invalidField() const;
  // Applies the dialog's enabling rules to the current states.
  void applyEnablingRules();
  // The keys of one section as the controls hold them: "1"/"0", numbers, texts.
  std::map<std::string, std::string> sectionValues(std::string_view section) const;

 private:
  struct Field {
    const settings::PrefKey* key;
    QWidget* control;
  };
  void buildPages();
  void load();
  bool writeKeys(plat::IniFile& ini);
  void pushIntoWindows(const std::string& databaseDir);
  QWidget* controlOf(const settings::PrefKey& k) const;
  bool checked(const char* name) const;
  // The "Browse" buttons: a file for the examiner's application, a folder for the two folders.
  void browseFile(QLineEdit* box);
  void browseFolder(QLineEdit* box);

  TAlignMainForm* frame_;
  std::vector<Field> fields_;
};
