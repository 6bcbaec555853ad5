/*
 * Browses the enzyme table of a map window company by company. The opener must set mapForm and
 * load its table before FillEnzymeList, and the list then keeps the order of mapForm->enzymes,
 * because showEnzyme uses the row number as the index into it. Choosing a company here sets it in
 * the map window's own box, reloads the table there and refills the lists, so the choice remains
 * in the map window after the browser closes.
 */
#include "maps/TenzForm.h"

#include "maps/TrestMapForm.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

TenzForm::TenzForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("enzForm");
  setWindowTitle("Enzymes by Company:");
  setFixedSize(341, 368);
  QFont courier("Courier New");
  auto label = [this](const char* text, int x, int y) {
    auto* l = new QLabel(text, this);
    l->move(x, y);
    return l;
  };
  label("Current Manufacturer:", 8, 8);
  allManBox = new QComboBox(this);
  allManBox->setObjectName("allManBox");
  allManBox->setGeometry(8, 26, 325, 24);
  label("Enzyme:", 8, 58);
  enzBox = new QListWidget(this);
  enzBox->setObjectName("enzBox");
  enzBox->setGeometry(8, 76, 110, 244);
  label("cut site:", 128, 58);
  cutBox = new QLineEdit(this);
  cutBox->setObjectName("cutBox");
  cutBox->setFont(courier);
  cutBox->setGeometry(128, 76, 205, 24);
  label("Isoschizomers", 128, 106);
  isoBox = new QPlainTextEdit(this);
  isoBox->setObjectName("isoBox");
  isoBox->setFont(courier);
  isoBox->setGeometry(128, 124, 205, 48);
  manLabel = new QLabel("Other Manufacturers", this);
  manLabel->setObjectName("manLabel");
  manLabel->setGeometry(128, 178, 205, 18);
  manBox = new QListWidget(this);
  manBox->setObjectName("manBox");
  manBox->setGeometry(128, 196, 205, 124);
  Button1 = new QPushButton("Close", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(133, 330, 75, 28);

  connect(enzBox, &QListWidget::itemClicked, this, [this] { plat::guard([this] { enzBoxClick(); }); });
  // The arrow keys change the row without a click. A row of -1, reported when nothing is current,
  // is passed over.
  connect(enzBox, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) plat::guard([this] { enzBoxClick(); });
  });
  // activated comes from the user's choice and not from setCurrentIndex, so FillEnzymeList can set
  // the box without starting another reload.
  connect(allManBox, &QComboBox::activated, this, [this] { plat::guard([this] { allManBoxChange(); }); });
  connect(manBox, &QListWidget::itemDoubleClicked, this, [this] { plat::guard([this] { manBoxDblClick(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TenzForm::FillEnzymeList() {
  if (!mapForm) return;
  // Clearing and filling the list would report row changes while it is half built.
  const QSignalBlocker quiet(enzBox);
  allManBox->clear();
  for (int i = 0; i < mapForm->manBox->count(); ++i) allManBox->addItem(mapForm->manBox->itemText(i));
  allManBox->setCurrentIndex(mapForm->manBox->currentIndex());
  enzBox->clear();
  enzBox->setUpdatesEnabled(false);
  QStringList names;
  names.reserve(mapForm->enzymeCount());
  for (const auto& e : mapForm->enzymes) names << plat::fromDocText(e.name);
  enzBox->addItems(names);
  enzBox->setUpdatesEnabled(true);
  // A company none of whose enzymes is in the table: nothing to show.
  showEnzyme(0);
  // Signals are still blocked here, so this selects the row without showing the enzyme a second
  // time.
  if (enzBox->count() > 0) enzBox->setCurrentRow(0);
}

void TenzForm::enzBoxClick(QObject*) { showEnzyme(enzBox->currentRow()); }

void TenzForm::showEnzyme(int index) {
  // The fields are emptied before the index is checked, so an index of -1 or one beyond the table
  // leaves them blank.
  cutBox->clear();
  isoBox->clear();
  manBox->clear();
  if (!mapForm || index < 0 || index >= mapForm->enzymeCount()) return;
  const maps::enzStruct& e = mapForm->enzymes[size_t(index)];
  cutBox->setText(plat::fromDocText(e.site));
  isoBox->setPlainText(plat::fromDocText(e.isoschizomers));
  // The first item of the company box is not treated as a single company, so the heading then
  // drops the word "Other".
  const bool company = mapForm->manBox->currentIndex() > 0;
  manLabel->setText(plat::fromDocText((company ? "Other companies that carry " : "Companies that carry ") + e.name + ":"));
  const QString current = mapForm->manBox->currentText();
  for (char code : e.suppliers) {
    const QString name = plat::fromDocText(mapForm->suppliers.nameOf(code));
    // Letters without a supplier line in the table name no company.
    if (!name.isEmpty() && name != current) manBox->addItem(name);
  }
}

void TenzForm::allManBoxChange(QObject*) {
  if (!mapForm) return;
  // The index has to be set first, because LoadEnzymeTable takes the company from the map window's
  // box. If the load fails, the table is empty and FillEnzymeList clears the lists to match.
  mapForm->manBox->setCurrentIndex(allManBox->currentIndex());
  mapForm->ReleaseEnzymeTable();
  mapForm->LoadEnzymeTable();
  FillEnzymeList();
}

void TenzForm::manBoxDblClick(QObject*) {
  QListWidgetItem* chosen = manBox->currentItem();
  if (!chosen || !chosen->isSelected()) return;
  const int i = allManBox->findText(chosen->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i < 0) return;
  allManBox->setCurrentIndex(i);
  // Setting the index does not emit activated, so the handler is called directly. It refills
  // manBox, which deletes `chosen`; the item must not be used after this.
  allManBoxChange();
}
