#pragma once
// The enzymes-by-company browser: the companies of the table, the enzymes of the chosen
// one, and for the chosen enzyme its site, its isoschizomers and the other companies that
// sell it. It shows the table of the restriction map window that opened it.
#include "platform/forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TrestMapForm;

class TenzForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TenzForm(QWidget* owner = nullptr);

  TrestMapForm* mapForm = nullptr;

  QListWidget* enzBox;
  QLineEdit* cutBox;
  QPlainTextEdit* isoBox;
  QLabel* manLabel;
  QListWidget* manBox;
  QComboBox* allManBox;
  QPushButton* Button1;

  void FillEnzymeList();
  void enzBoxClick(QObject* sender = nullptr);
  void allManBoxChange(QObject* sender = nullptr);
  void manBoxDblClick(QObject* sender = nullptr);
  void Button1Click(QObject* sender = nullptr) { accept(); }

 private:
  void showEnzyme(int index);
};
