#pragma once
// "Mark Restriction Enzymes": the sites the map shows and those it could show, with buttons
// (and Enter) that move the chosen entries between the lists.
#include "platform/forms.h"

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class TmarkEnzForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TmarkEnzForm(QWidget* owner = nullptr);

  bool applied = false;
  QListWidget *showEnz, *dontShowEnz;
  QPushButton *Button3, *Button4, *Button1, *Button2;

  void setLists(const std::vector<std::string>& show, const std::vector<std::string>& dontShow);
  std::vector<std::string> shown() const;

  void Button3Click();  // "<<"
  void Button4Click();  // ">>"
  void Button1Click();
  void Button2Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void reject() override;
};
