// The contig window's Edit menu: Undo, Copy and Cut of whole rows into the sequence
// clipboard, Delete, the select commands and the in-place title edit.
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/contigshading.h"

#include "aligneditor/TNames.h"
#include "aligneditor/model/residueedit.h"
#include "aligneditor/model/seqclipboard.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

void TcontigAlignForm::EditUndoClick(QObject*) {
  doc.Undo();
  // Rows may have come back or moved: the cursor stays on a row that exists.
  clampCursor();
  contigview::invalidateShading(paint);
  RepaintSequences();
  ShowSequenceCount();
  UpdateSummaryRows(0, doc.rowCount() - 1);
  setUndoEnabled(doc.undoCount() > 0);
}

void TcontigAlignForm::SelectAll1Click(QObject*) {
  for (int i = 0; i < doc.rowCount(); ++i) SelectSequence(i);
}

void TcontigAlignForm::UnselectAll1Click(QObject*) {
  for (int i = 0; i < doc.rowCount(); ++i) UnselectSequence(i);
}

namespace {
bool anyResidueSelection(const contig::ContigDocument& doc) {
  for (int i = 0; i < doc.rowCount(); ++i)
    if (doc.row(i).seqData.hasSelection) return true;
  return false;
}
}  // namespace

void TcontigAlignForm::EditCopyClick(QObject* sender) {
  if (nameEdit && nameEdit->isVisible()) {
    if (nameEdit->hasSelectedText()) plat::services().setClipboardText(plat::toDocText(nameEdit->selectedText()));
    return;
  }
  if (!anyResidueSelection(doc)) {
    CopySequences1Click(sender);
    return;
  }
  // The selected residues in row order, one line each, typed bases as their characters.
  std::string text;
  bool first = true;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const contig::seqData& d = doc.row(i).seqData;
    if (!d.hasSelection) continue;
    if (!first) text += '\n';
    first = false;
    const auto s = d.sequence.view();
    for (int c = std::max(1, d.selStart); c <= d.selEnd && c <= int(s.size()); ++c)
      text += contig::plainChar(s[size_t(c) - 1]);
  }
  plat::services().setClipboardText(text);
}

void TcontigAlignForm::CopySequences1Click(QObject*) {
  seqclip::CopyBuffer copied;
  int count = 0;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const seqStruct& r = doc.row(i);
    if (!r.titleSelected) continue;
    ++count;
    seqclip::copyStruct c;
    c.residueClass = r.seqType;
    c.typeText = r.typeName;
    // Typed bases are stored as 256 minus their character: the copy takes the plain ones.
    c.residues = std::string(r.seqData.sequence.view());
    for (char& ch : c.residues) ch = contig::plainChar(ch);
    c.untranslated = r.seqData.savedNucleotides;
    c.title = r.title;
    c.annotations = r.annotations;
    copied.push_back(std::move(c));
  }
  if (count == 0) return;
  if (count > seqclip::kClipboardLimit)
    plat::showMessage(seqclip::kTooManyForClipboard);
  else
    plat::services().setClipboardText(seqclip::fastaText(copied));
  static seqclip::CopyBuffer own;  // windows made without a frame share this one
  auto* buffer = mainWindow ? mainWindow->sequenceBuffer() : nullptr;
  (buffer ? *buffer : own) = std::move(copied);
}

void TcontigAlignForm::EditCutClick(QObject* sender) {
  if (nameEdit && nameEdit->isVisible()) {
    EditCopyClick(sender);
    if (nameEdit->hasSelectedText()) nameEdit->del();
    return;
  }
  const bool residues = anyResidueSelection(doc);
  EditCopyClick(sender);
  if (!residues) {
    DeleteSequences1Click(sender);
    return;
  }
  // The residues go through the key handler's deletion, so track, qualities and reads
  // stay in step (Edit mode; elsewhere they stay in place).
  EditByKey(alignedit::vk::Delete, false);
}

void TcontigAlignForm::Delete1Click(QObject* sender) {
  if (nameEdit && nameEdit->isVisible()) {
    if (nameEdit->hasSelectedText()) nameEdit->del();
    return;
  }
  // The Delete key: it edits in Edit mode and does nothing elsewhere. Rows go only through
  // "Delete Sequence(s)".
  EditByKey(alignedit::vk::Delete, false);
}

// ---- Titles in place -----------------------------------------------------------------------------

void TcontigAlignForm::startTitleEdit(int row) {
  if (row < 0 || row >= doc.rowCount()) return;
  if (!nameEdit) {
    nameEdit = new QLineEdit(Panel1);
    nameEdit->setObjectName("nameEdit");
    connect(nameEdit, &QLineEdit::returnPressed, this, [this] { plat::guard([this] { nameEditExit(nameEdit); }); });
    // Leaving the box (rather than Enter) keeps the old title when the text was emptied.
    connect(nameEdit, &QLineEdit::editingFinished, this, [this] { plat::guard([this] { nameEditExit(nullptr); }); });
  }
  titleEditRow = row;
  const int top = namesHost->y() + (row - vpos()) * layout.rowHeight;
  nameEdit->setGeometry(1, top, Panel1->width() - 1, layout.rowHeight + 2);
  nameEdit->setFont(view.seqFont);
  const QString t = plat::fromDocText(doc.row(row).title);
  nameEdit->setText(t);
  nameEdit->setSelection(0, int(t.size()));
  nameEdit->show();
  nameEdit->raise();
  nameEdit->setFocus();
}

void TcontigAlignForm::nameEditExit(QObject* sender) {
  if (!nameEdit || titleEditRow < 0) return;
  const int row = titleEditRow;
  titleEditRow = -1;
  nameEdit->hide();
  if (row < 0 || row >= doc.rowCount()) return;
  const std::string title = plat::toDocText(nameEdit->text());
  if (title.empty() && sender != nameEdit) return;
  if (title != doc.row(row).title) {
    doc.row(row).title = title;
    doc.modified = true;
    RepaintSequences();
  }
  focusEdit1();
}

void TcontigAlignForm::wireEditMenu() {
  auto on = [this](const char* name, std::function<void()> fn) {
    if (QAction* a = item(name)) {
      plat::setHandler(a, [fn] { plat::guard(fn); });
      a->setEnabled(true);
    }
  };
  on("EditUndo", [this] { EditUndoClick(nullptr); });
  setUndoEnabled(doc.undoCount() > 0);
  on("EditCopy", [this] { EditCopyClick(nullptr); });
  on("EditCut", [this] { EditCutClick(nullptr); });
  on("Delete1", [this] { Delete1Click(nullptr); });
  on("SelectAll1", [this] { SelectAll1Click(nullptr); });
  on("UnselectAll1", [this] { UnselectAll1Click(nullptr); });
  on("Viewdatatraces1", [this] { Viewdatatraces1Click(nullptr); });
  on("Opentracedataatselectedposition1", [this] { Opentracedataatselectedposition1Click(nullptr); });
  wireSelectCommands();
}

// ---- The Sequence menu's trace commands ------------------------------------------------------

namespace {
// The first two rows (neither standard nor consensus) that pass `test`.
template <class Test>
std::vector<int> firstTwo(const contig::ContigDocument& doc, Test test) {
  std::vector<int> rows;
  for (int i = 0; i < doc.rowCount() && rows.size() < 2; ++i)
    if (doc.row(i).isContigRow() && test(doc.row(i))) rows.push_back(i);
  return rows;
}
}  // namespace

void TcontigAlignForm::Viewdatatraces1Click(QObject*) {
  const auto rows = firstTwo(doc, [](const seqStruct& r) { return r.titleSelected; });
  if (rows.empty())
    plat::showMessage("There is no selected sequence.");
  else if (rows.size() > 1)
    plat::showMessage(
        "There is more than one sequence selected.\nPlease select only one sequence title.\nAlternatively, you may "
        "double-click on the sequence title in question.");
  else
    OpenTraceSummary(rows[0]);
}

void TcontigAlignForm::Opentracedataatselectedposition1Click(QObject*) {
  const auto rows = firstTwo(doc, [](const seqStruct& r) { return r.seqData.hasSelection; });
  if (rows.empty())
    plat::showMessage("There is no sequence with a selection in it.");
  else if (rows.size() > 1)
    plat::showMessage(
        "There is more than one sequence with a selection in it.\nPlease select a residue in only one "
        "sequence.\nAlternatively, you may double-click on the base in question.");
  else
    OpenTraceSummaryAt(rows[0], doc.row(rows[0]).seqData.selStart);
}
