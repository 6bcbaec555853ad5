/*
 * Holds a list model of base positions and the dialog that sorts positions into shown and not
 * shown. Each list view has its own PositionListModel; the arrow buttons take the selected rows
 * out of one model and append their values to the other. Choosing a number of intervals selects
 * the whole Show list and sends it the same way. The models change at once and closing does not
 * restore them, so applied tells the caller whether shown() counts.
 */
#include "plasmid/TmarkForm.h"

#include "platform/errors.h"
#include "platform/text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// ---- The position list ----------------------------------------------------------------

int PositionListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is an entry of the list, and entries have no children.
  return parent.isValid() ? 0 : int(values_.size());
}

QVariant PositionListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(values_.size())) return {};
  return QString::number(values_[size_t(index.row())]);
}

// The reset calls must enclose the swap, so that the views drop indexes and selections that belong
// to the old values.
void PositionListModel::setValues(std::vector<int32_t> v) {
  beginResetModel();
  values_ = std::move(v);
  endResetModel();
}

void PositionListModel::append(const std::vector<int32_t>& v) {
  // With nothing to add, the last row announced would lie before the first, which beginInsertRows
  // does not accept.
  if (v.empty()) return;
  // The range is inclusive: two values added to three are rows 3 to 4.
  beginInsertRows({}, int(values_.size()), int(values_.size() + v.size()) - 1);
  values_.insert(values_.end(), v.begin(), v.end());
  endInsertRows();
}

// Sorting and unique remove repeated rows, so no value is taken twice, and rows outside the list
// are skipped. From 10, 20, 30, 40 the rows 3, 1, 3 give 40, 20 and leave 10, 30.
std::vector<int32_t> PositionListModel::take(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<int32_t> taken;
  std::vector<char> gone(values_.size(), 0);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it < 0 || *it >= int(values_.size())) continue;
    taken.push_back(values_[size_t(*it)]);
    gone[size_t(*it)] = 1;
  }
  // Leaving before the reset keeps the view's selection when no row was valid.
  if (taken.empty()) return taken;
  // One reset rather than a removal per row: the lists can be long.
  beginResetModel();
  // Closes the gaps in place and keeps the order; k does not pass i, so no value is overwritten
  // before it is read.
  size_t k = 0;
  for (size_t i = 0; i < values_.size(); ++i)
    if (!gone[i]) values_[k++] = values_[i];
  values_.resize(k);
  endResetModel();
  return taken;
}

namespace {

// The rows come in selection order, not list order; take() sorts them.
std::vector<int> chosenRows(QListView* list) {
  std::vector<int> rows;
  for (const QModelIndex& i : list->selectionModel()->selectedIndexes()) rows.push_back(i.row());
  return rows;
}

QPushButton* button(QWidget* parent, const char* caption, const char* name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// ---- Positional marks -----------------------------------------------------------------

TmarkForm::TmarkForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("markForm");
  setWindowTitle("Postional Marks");
  auto* grid = new QGridLayout(this);
  // Hands the view back and the model out through the reference. The model is a child of its view
  // and is deleted with it.
  auto list = [this](const char* name, PositionListModel*& model) {
    auto* v = new QListView(this);
    v->setObjectName(name);
    model = new PositionListModel(v);
    v->setModel(model);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Spares the view from measuring every row, which matters with lists this long.
    v->setUniformItemSizes(true);
    v->setMinimumSize(110, 240);
    return v;
  };
  showBox = list("showBox", showModel);
  dontShowBox = list("dontShowBox", dontShowModel);
  grid->addWidget(new QLabel("Show", this), 0, 0);
  grid->addWidget(new QLabel("Don't Show", this), 0, 2);
  grid->addWidget(showBox, 1, 0, 3, 1);
  grid->addWidget(dontShowBox, 1, 2, 3, 1);
  Button3 = button(this, "<<", "Button3");
  Button4 = button(this, ">>", "Button4");
  grid->addWidget(Button3, 1, 1);
  grid->addWidget(Button4, 2, 1);
  auto* intervals = new QHBoxLayout;
  intervals->addWidget(new QLabel("Divide into:", this));
  intervalBox = new QComboBox(this);
  intervalBox->setObjectName("intervalBox");
  // "none" takes index 0, so the index of each later entry equals its number of intervals.
  intervalBox->addItem("none");
  for (int i = 1; i <= 15; ++i) intervalBox->addItem(QString::number(i));
  intervals->addWidget(intervalBox);
  intervals->addWidget(new QLabel("Intervals", this));
  intervals->addStretch(1);
  grid->addLayout(intervals, 4, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  Button1 = button(this, "Apply && Close", "Button1");
  Button2 = button(this, "Close", "Button2");
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  grid->addLayout(buttons, 5, 0, 1, 3);

  auto on = [this](QPushButton* b, void (TmarkForm::*f)()) {
    connect(b, &QPushButton::clicked, this, [this, f] { plat::guard([&] { (this->*f)(); }); });
  };
  on(Button1, &TmarkForm::Button1Click);
  on(Button2, &TmarkForm::Button2Click);
  on(Button3, &TmarkForm::Button3Click);
  on(Button4, &TmarkForm::Button4Click);
  // Only the user's choice moves the marks, not the entry set when the lists are filled.
  connect(intervalBox, &QComboBox::activated, this, [this] { plat::guard([&] { intervalBoxChange(); }); });
}

void TmarkForm::setLists(std::vector<int32_t> show, std::vector<int32_t> dontShow) {
  showModel->setValues(std::move(show));
  dontShowModel->setValues(std::move(dontShow));
}

// Collects the rows into one selection and applies it in a single call that replaces whatever was
// selected before.
void TmarkForm::choose(QListView* list, const std::vector<int>& rows) {
  QItemSelection s;
  for (int r : rows) {
    const QModelIndex i = list->model()->index(r, 0);
    s.select(i, i);
  }
  list->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
}

// The taken values arrive last row first and go to the end of the Show list, so neither list is
// kept in numerical order.
void TmarkForm::Button3Click() { showModel->append(dontShowModel->take(chosenRows(dontShowBox))); }
void TmarkForm::Button4Click() { dontShowModel->append(showModel->take(chosenRows(showBox))); }

void TmarkForm::intervalBoxChange() {
  // Both "none" (0) and no entry (-1) leave the lists alone.
  if (intervalBox->currentIndex() <= 0) return;
  std::vector<int> all(size_t(showModel->rowCount()));
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  // The selection has to be set first, because Button4Click moves whatever is selected. Show
  // values 10, 20, 30 end up after the others as 30, 20, 10.
  choose(showBox, all);
  Button4Click();
}

void TmarkForm::Button1Click() {
  applied = true;
  setModalResult(plat::mrOk);
}

void TmarkForm::Button2Click() {
  applied = false;
  setModalResult(plat::mrCancel);
}

// Clears applied as the Close button does, so that an earlier Apply does not linger.
void TmarkForm::reject() {
  applied = false;
  plat::ModalForm::reject();
}
