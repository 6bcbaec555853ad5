#pragma once
// "Postional Marks": the marks the map shows and every other base, with buttons that move
// the chosen entries between the lists and a choice of equal intervals.
#include "platform/forms.h"

#include <QAbstractListModel>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QListView;
class QPushButton;

// Base positions as a list model: a 100 kb map offers 100 000 of them.
class PositionListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const std::vector<int32_t>& values() const { return values_; }
  void setValues(std::vector<int32_t> v);
  void append(const std::vector<int32_t>& v);
  // Takes the rows out (in any order) and answers their values, last row first.
  std::vector<int32_t> take(std::vector<int> rows);

 private:
  std::vector<int32_t> values_;
};

class TmarkForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TmarkForm(QWidget* owner = nullptr);

  bool applied = false;
  QListView *showBox, *dontShowBox;
  PositionListModel *showModel, *dontShowModel;
  QComboBox* intervalBox;
  QPushButton *Button3, *Button4, *Button1, *Button2;

  void setLists(std::vector<int32_t> show, std::vector<int32_t> dontShow);
  const std::vector<int32_t>& shown() const { return showModel->values(); }
  // Chooses entries of a list by position (tests and the interval choice).
  static void choose(QListView* list, const std::vector<int>& rows);

  void Button3Click();  // "<<"
  void Button4Click();  // ">>"
  void intervalBoxChange();
  void Button1Click();
  void Button2Click();

 protected:
  void reject() override;
};
