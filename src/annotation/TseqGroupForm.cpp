/*
 * Runs a dialog that edits the groups of an alignment document in place. Selecting a single group
 * loads its fields and copies its members into inGroupSeqs, with the ungrouped sequences in
 * freeSeqs; the two list boxes mirror these vectors row for row. The shift buttons move pointers
 * between the vectors, redraw both boxes and hand the result to the document. Name, description,
 * colour and lock reach a group through Add or Modify, and a click on the lock box counts as
 * Modify. Each edit that goes through is reported by the changed callback, while deletion also
 * asks for a repaint.
 */
#include "annotation/TseqGroupForm.h"

#include "annotation/groups.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// The document is held by reference and must outlive the form. Either callback may be empty, since
// each call tests it first. The widgets are children of the form, so Qt deletes them with it.
TseqGroupForm::TseqGroupForm(QWidget* owner, docs::AlignDocument& doc, std::function<void()> changed,
                             std::function<void()> repaint)
    : plat::ModalForm(owner), ownerAlignment(doc), changed_(std::move(changed)), repaint_(std::move(repaint)) {
  setWindowTitle("Sequence groups");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto named = [](auto* w, const char* name) {
    w->setObjectName(name);
    return w;
  };
  auto list = [&](const char* name) {
    auto* l = named(new QListWidget(this), name);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
  };
  seqGroupsBox = list("seqGroupsBox");
  seqsInGroupBox = list("seqsInGroupBox");
  seqsNotInGroupBox = list("seqsNotInGroupBox");
  rightShiftBtn = named(new QPushButton(">>", this), "rightShiftBtn");
  leftShiftBtn = named(new QPushButton("<<", this), "leftShiftBtn");
  groupDescBox = named(new QTextEdit(this), "groupDescBox");
  // Pasted formatting is dropped on entry, because the description is read back as plain text.
  groupDescBox->setAcceptRichText(false);
  groupDescBox->setLineWrapMode(QTextEdit::NoWrap);
  groupDescBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  groupDescBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  newGroupEdit = named(new QLineEdit(this), "newGroupEdit");
  groupColorImage = named(new QLabel(this), "groupColorImage");
  groupColorImage->setFixedSize(40, 20);
  // The label has no text or picture. Filling its background makes it paint the palette's Window
  // colour, which setSwatchColor sets.
  groupColorImage->setAutoFillBackground(true);
  colorBtn = named(new QPushButton("Color", this), "colorBtn");
  lockAlignCheck = named(new QCheckBox("Lock alignment (add / remove gaps in all grouped sequences together)", this),
                         "lockAlignCheck");
  addBtn = named(new QPushButton("Add", this), "addBtn");
  modifyBtn = named(new QPushButton("Modify", this), "modifyBtn");
  deleteBtn = named(new QPushButton("Delete Group(s)", this), "deleteBtn");
  Button1 = named(new QPushButton("Close", this), "Button1");

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Group", this), 0, 0);
  grid->addWidget(new QLabel("Sequences in group", this), 0, 1);
  grid->addWidget(new QLabel("Available sequences not in a group", this), 0, 3);
  grid->addWidget(seqGroupsBox, 1, 0);
  grid->addWidget(seqsInGroupBox, 1, 1);
  auto* shift = new QVBoxLayout;
  shift->addStretch(1);
  shift->addWidget(leftShiftBtn);
  shift->addWidget(rightShiftBtn);
  shift->addStretch(1);
  grid->addLayout(shift, 1, 2);
  grid->addWidget(seqsNotInGroupBox, 1, 3);
  grid->addWidget(new QLabel("Group Description", this), 2, 0);
  grid->addWidget(groupDescBox, 3, 0, 1, 4);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel("Name", this));
  nameRow->addWidget(newGroupEdit, 1);
  nameRow->addWidget(groupColorImage);
  nameRow->addWidget(new QLabel("(title color)", this));
  nameRow->addWidget(colorBtn);
  grid->addLayout(nameRow, 4, 0, 1, 4);
  grid->addWidget(lockAlignCheck, 5, 0, 1, 4);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {addBtn, modifyBtn, deleteBtn}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  grid->addLayout(buttons, 6, 0, 1, 4);

  // Connects a button to a handler without arguments and runs each click inside plat::guard.
  // Taking QAbstractButton's signal lets the same helper serve the check box.
  auto wire = [this](auto* b, void (TseqGroupForm::*h)()) {
    connect(b, &QAbstractButton::clicked, this, [this, h] { plat::guard([this, h] { (this->*h)(); }); });
  };
  wire(colorBtn, &TseqGroupForm::colorBtnClick);
  wire(addBtn, &TseqGroupForm::addBtnClick);
  wire(modifyBtn, &TseqGroupForm::modifyBtnClick);
  // A click on the lock box stores all the fields of the selected group at once, including unsaved
  // edits to name, description or colour. Qt emits clicked for user clicks but not for setChecked,
  // so loading a group does not write it back.
  wire(lockAlignCheck, &TseqGroupForm::modifyBtnClick);
  wire(leftShiftBtn, &TseqGroupForm::leftShiftBtnClick);
  wire(rightShiftBtn, &TseqGroupForm::rightShiftBtnClick);
  wire(deleteBtn, &TseqGroupForm::deleteBtnClick);
  wire(Button1, &TseqGroupForm::Button1Click);
  connect(seqGroupsBox, &QListWidget::itemSelectionChanged, this,
          [this] { plat::guard([this] { seqGroupsBoxClick(); }); });
  RefreshGroupList();
  setSwatchColor(0xFFFFFF);
}

// swatchColor_ is the value that Add and Modify store; the label only displays it. Change the
// colour through here so that the two agree.
void TseqGroupForm::setSwatchColor(int32_t c) {
  swatchColor_ = c;
  QPalette p = groupColorImage->palette();
  p.setColor(QPalette::Window, plat::toQColor(plat::WinColor(c)));
  groupColorImage->setPalette(p);
}

void TseqGroupForm::RefreshGroupList() {
  // Blocking signals keeps the rebuild from entering seqGroupsBoxClick. The new rows start
  // unselected, so a group must be picked again before Modify will work.
  const QSignalBlocker quiet(seqGroupsBox);
  seqGroupsBox->clear();
  for (const auto& g : ownerAlignment.groups) seqGroupsBox->addItem(plat::fromDocText(g.name));
}

int TseqGroupForm::selectedGroupCount() const { return int(seqGroupsBox->selectedItems().size()); }

// Row i of each box must stand for element i of its vector, because the shift buttons find
// sequences by row. Titles would not do as keys, since two sequences may share one. Call this
// after every change to either vector.
void TseqGroupForm::fillSequenceLists() {
  seqsInGroupBox->clear();
  seqsNotInGroupBox->clear();
  for (docs::seqStruct* s : inGroupSeqs) seqsInGroupBox->addItem(plat::fromDocText(s->title));
  for (docs::seqStruct* s : freeSeqs) seqsNotInGroupBox->addItem(plat::fromDocText(s->title));
}

void TseqGroupForm::seqGroupsBoxClick() {
  // With none or several groups selected, the fields and lists keep showing the last group loaded,
  // and shownGroup_ still names it.
  if (selectedGroupCount() != 1) return;
  const int g = seqGroupsBox->currentRow();
  if (g < 0 || g >= int(ownerAlignment.groups.size())) return;
  const auto& group = ownerAlignment.groups[size_t(g)];
  setSwatchColor(group.color);
  QString d = plat::fromDocText(group.description);
  // Stored line ends become bare line feeds for the editor; descriptionOf turns them back when the
  // text is saved.
  d.replace("\r\n", "\n");
  groupDescBox->setPlainText(d);
  newGroupEdit->setText(plat::fromDocText(group.name));
  {
    const QSignalBlocker quiet(lockAlignCheck);
    lockAlignCheck->setChecked(group.lockAlignment);
  }
  // The index and both vectors change together. The shift buttons compare shownGroup_ with the
  // current row before they trust the vectors.
  shownGroup_ = g;
  inGroupSeqs = group.members;
  freeSeqs = annotation::ungroupedSequences(ownerAlignment);
  fillSequenceLists();
}

void TseqGroupForm::colorBtnClick() {
  // Cancelling the colour dialog yields no value and leaves the swatch alone. A chosen colour
  // reaches a group only with the next Add or Modify.
  if (auto c = plat::dialogs().chooseColor(unsigned(swatchColor_))) setSwatchColor(int32_t(*c));
}

namespace {
// Puts a carriage return before each line feed, so "a\nb" is stored as "a\r\nb".
std::string descriptionOf(const QTextEdit* box) {
  std::string out;
  for (char c : plat::toDocText(box->toPlainText())) {
    if (c == '\n') out += '\r';  // stored lines are joined by CR LF, as the record's other texts
    out += c;
  }
  return out;
}
}  // namespace

void TseqGroupForm::addBtnClick() {
  const std::string refusal = annotation::addGroup(ownerAlignment, plat::toDocText(newGroupEdit->text()),
                                                   descriptionOf(groupDescBox), swatchColor_,
                                                   lockAlignCheck->isChecked());
  // A non-empty result is the reason for refusing the group. The fields stay as typed, so the user
  // can correct them and try again.
  if (!refusal.empty()) {
    plat::showMessage(refusal);
    return;
  }
  if (changed_) changed_();
  RefreshGroupList();
}

void TseqGroupForm::modifyBtnClick() {
  if (selectedGroupCount() != 1) {
    plat::showMessage("There must be one single group name selected.");
    return;
  }
  const int g = seqGroupsBox->currentRow();
  if (g < 0 || g >= int(ownerAlignment.groups.size())) return;
  auto& group = ownerAlignment.groups[size_t(g)];
  group.name = plat::toDocText(newGroupEdit->text());
  group.description = descriptionOf(groupDescBox);
  group.color = swatchColor_;
  group.lockAlignment = lockAlignCheck->isChecked();
  if (changed_) changed_();
}

// Writes to the current row without checking it. Callers must first make sure that the row is
// valid and equals shownGroup_.
void TseqGroupForm::applyMembers() {
  const int g = seqGroupsBox->currentRow();
  annotation::setGroupMembers(ownerAlignment, g, inGroupSeqs, freeSeqs);
  if (changed_) changed_();
}

// The lists belong to the group last shown: with another line current (several selected)
// the buttons do nothing rather than give that group the lists of another.
void TseqGroupForm::leftShiftBtnClick() {
  const int g = seqGroupsBox->currentRow();
  if (g < 0 || g >= int(ownerAlignment.groups.size()) || g != shownGroup_) return;
  // Selected sequences go to the end of the group in list order and the rest stay available. With
  // A, B and C free and A and C selected, the group gains A then C, and keep holds B.
  std::vector<docs::seqStruct*> keep;
  for (int i = 0; i < seqsNotInGroupBox->count() && i < int(freeSeqs.size()); ++i) {
    if (seqsNotInGroupBox->item(i)->isSelected())
      inGroupSeqs.push_back(freeSeqs[size_t(i)]);
    else
      keep.push_back(freeSeqs[size_t(i)]);
  }
  freeSeqs = std::move(keep);
  fillSequenceLists();
  applyMembers();
}

void TseqGroupForm::rightShiftBtnClick() {
  const int g = seqGroupsBox->currentRow();
  if (g < 0 || g >= int(ownerAlignment.groups.size()) || g != shownGroup_) return;
  // The reverse move: members that stay keep their order, and those leaving go to the end of
  // freeSeqs. That order lasts until a group is next loaded, when ungroupedSequences builds the
  // list afresh.
  std::vector<docs::seqStruct*> keep;
  for (int i = 0; i < seqsInGroupBox->count() && i < int(inGroupSeqs.size()); ++i) {
    if (seqsInGroupBox->item(i)->isSelected())
      freeSeqs.push_back(inGroupSeqs[size_t(i)]);
    else
      keep.push_back(inGroupSeqs[size_t(i)]);
  }
  inGroupSeqs = std::move(keep);
  fillSequenceLists();
  applyMembers();
}

void TseqGroupForm::deleteBtnClick() {
  const int n = selectedGroupCount();
  if (n == 0) return;
  const int g = seqGroupsBox->currentRow();
  const std::string name = g >= 0 && g < int(ownerAlignment.groups.size()) ? ownerAlignment.groups[size_t(g)].name : "";
  const std::string text = n == 1 ? "Are you sure you want to delete " + name + "?"
                                  : "Are you sure you want to delete these " + std::to_string(n) + " groups?";
  if (plat::messageBox(text, "Delete Groups?", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes) return;
  // One flag per group, gathered before anything is deleted, because removing a group shifts the
  // rows after it. With three groups and the first and last selected, the flags are true, false,
  // true.
  std::vector<bool> sel(ownerAlignment.groups.size(), false);
  for (int i = 0; i < seqGroupsBox->count() && i < int(sel.size()); ++i)
    sel[size_t(i)] = seqGroupsBox->item(i)->isSelected();
  annotation::deleteGroups(ownerAlignment, sel);
  if (changed_) changed_();
  RefreshGroupList();
  // Row numbers may now mean other groups, so the loaded state is dropped. With shownGroup_ at -1,
  // no valid row matches and the shift buttons do nothing until a group is loaded again.
  shownGroup_ = -1;
  inGroupSeqs.clear();
  freeSeqs.clear();
  fillSequenceLists();
  if (repaint_) repaint_();
}

// The cancel result only closes the form; edits already made to the document stay.
void TseqGroupForm::Button1Click() { setModalResult(plat::mrCancel); }
