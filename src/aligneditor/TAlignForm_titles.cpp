// Editing titles in place, the Rename commands and the ruler start box.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TNames.h"
#include "aligneditor/titlebox.h"
#include "aligneditor/model/titles.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <QAction>
#include <QFocusEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace {
// Renames sequences, either in a text box laid over the title's row or from a field of their
// headers, and sets the number the ruler starts at. StartTitleEdit opens the box and notes its row
// in nameEditTag; an event filter passes keys, focus changes and mouse releases to the handlers
// that store or drop the text. While the box is open nameEditOpen is true and keyPreview is off,
// and closing it reverses both. A title change takes the undo snapshot first, and in a split both
// panes are repainted afterwards.
TAlignForm& primaryPane(TAlignForm& w);
void storeTitle(TAlignForm& w, int index, const std::string& title);
void nameEditEnter(TAlignForm& w);
bool nameEditKeyPress(TAlignForm& w, int key);
bool nameEditKeyDown(TAlignForm& w, int key);
void Changetitle1Click(TAlignForm& w, QObject* sender = nullptr);
void renameFromHeader(TAlignForm& w, int field);
void withLOCUS1Click(TAlignForm& w, QObject* sender = nullptr);
void withDEFINITION1Click(TAlignForm& w, QObject* sender = nullptr);
void withACCESSION1Click(TAlignForm& w, QObject* sender = nullptr);
void withPIDNID1Click(TAlignForm& w, QObject* sender = nullptr);
void ChangeTitlesbyclickingselectedtitles1Click(TAlignForm& w, QObject* sender = nullptr);
void rulerStartBoxChange(TAlignForm& w);
}  // namespace

namespace {

// Turns the box's events into the editor's handlers, as the form wired them.
class NameEditEvents : public QObject {
 public:
  // The parent owns the filter, so it goes when the box goes; the caller still has to install it.
  NameEditEvents(TAlignForm* w, QObject* parent) : QObject(parent), w_(w) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        bool used = false;
        plat::guard([&] {
          if (key == Qt::Key_Return || key == Qt::Key_Enter) used = nameEditKeyPress(*w_, 13);
          else if (key == Qt::Key_Escape) used = nameEditKeyPress(*w_, 27);
          else if (key == Qt::Key_Down) used = nameEditKeyDown(*w_, 40);
          else if (key == Qt::Key_Up) used = nameEditKeyDown(*w_, 38);
        });
        // A used key stops here and never reaches the line edit. The handlers return false when
        // the box is not open, and other keys go on to normal text editing.
        if (used) return true;
        break;
      }
      case QEvent::FocusIn: plat::guard([this] { nameEditEnter(*w_); }); break;
      case QEvent::FocusOut: {
        // Another application or a menu taking the keyboard is not leaving the box.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
          plat::guard([this] { w_->nameEditExit(); });
        break;
      }
      case QEvent::MouseButtonRelease: plat::guard([this] { w_->nameEditMouseUp(); }); break;
      default: break;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  TAlignForm* w_;
};

}  // namespace

namespace {

// The document whose undo snapshot a change takes (the primary pane's).
TAlignForm& primaryPane(TAlignForm& w) { return w.isSplitPartner && w.splitMain ? *w.splitMain : w; }

// Stores a changed title in both panes, with the undo snapshot and the modified flag.
void storeTitle(TAlignForm& w, int index, const std::string& title) {
  // An unchanged title stops here too, so closing the box without typing adds no undo step and
  // does not mark the document modified.
  if (index < 0 || index >= w.doc.seqCount() || w.doc[index].title == title) return;
  // A changed title is an edit like any other: it can be undone and is asked about on close.
  primaryPane(w).doc.saveUndo();
  w.doc[index].title = title;
  w.doc.modified = true;
  // Only the other pane is repainted here; the callers repaint the pane the edit was made in.
  if (TAlignForm* o = w.partnerPane(); o && index < o->doc.seqCount()) {
    o->doc[index].title = title;
    o->doc.modified = true;
    o->RepaintSequences();
  }
}

void nameEditEnter(TAlignForm& w) {
  w.keyPreview = false;
  // Works the row back from the box's position, the reverse of the placing in StartTitleEdit. With
  // rows 20 high, a box at y 60 and a first visible row of 5, the tag is 60 / 20 + 5 = 8.
  if (w.nameEdit && w.rowHeight > 0) w.nameEditTag = w.nameEdit->y() / w.rowHeight + w.vpos();
}

// Takes 13 to store the text and 27 to drop it; any other key is left to the box.
bool nameEditKeyPress(TAlignForm& w, int key) {
  if (!w.nameEditOpen || !w.nameEdit) return false;
  if (key == 13) {
    w.nameEditOpen = false;
    storeTitle(w, w.nameEditTag, plat::toDocText(w.nameEdit->text()));  // even an empty one
    w.nameEdit->hide();
    w.RepaintSequences();
    w.keyPreview = true;
    return true;
  }
  if (key == 27) {
    // Cleared before hide(), because hiding a focused box makes it lose focus. nameEditExit would
    // otherwise find the edit still open and store the text that is being dropped.
    w.nameEditOpen = false;
    w.nameEdit->hide();
    w.keyPreview = true;
    return true;
  }
  return false;
}

// Stores the title, closes the box and reopens it one row down (40) or up (38). The row is copied
// to a local first, since reopening overwrites nameEditTag.
bool nameEditKeyDown(TAlignForm& w, int key) {
  if (!w.nameEditOpen || !w.nameEdit || (key != 40 && key != 38)) return false;
  const int tag = w.nameEditTag;
  w.nameEditOpen = false;
  storeTitle(w, tag, plat::toDocText(w.nameEdit->text()));
  w.nameEdit->hide();
  w.RepaintSequences();
  w.keyPreview = true;
  const int next = key == 40 ? tag + 1 : tag - 1;
  // At either end of the list the title is stored and the box stays closed. With 3 sequences, Down
  // on row 2 gives next = 3, which is out of range.
  if (tag >= 0 && next >= 0 && next < w.doc.seqCount()) {
    w.StartTitleEdit(next);
    w.UnselectAllSequences(&w);
    w.SelectSequence(next, &w);
  }
  return true;
}

void Changetitle1Click(TAlignForm& w, QObject*) {
  // With several sequences selected, the first one in document order is edited.
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].selected) return w.StartTitleEdit(i);
  plat::showMessage("No sequence selected");
}

void renameFromHeader(TAlignForm& w, int field) {
  const auto f = titles::HeaderField(field);
  bool any = false;
  // Looks for one selected record whose header yields a title before touching anything, so a
  // command that would rename nothing leaves no empty undo step.
  for (int i = 0; i < w.doc.seqCount() && !any; ++i) any = w.doc[i].selected && titles::titleFromHeader(w.doc[i], f);
  if (!any) return;
  primaryPane(w).doc.saveUndo();
  const std::vector<int> renamed = titles::renameFromHeader(w.doc, f);
  w.doc.modified = true;
  if (TAlignForm* o = w.partnerPane()) {
    for (int i : renamed)
      if (i < o->doc.seqCount()) o->doc[i].title = w.doc[i].title;
    o->doc.modified = true;
    o->RepaintSequences();
  }
  w.RepaintSequences();
}

void withLOCUS1Click(TAlignForm& w, QObject*) { renameFromHeader(w, int(titles::HeaderField::Locus)); }

void withDEFINITION1Click(TAlignForm& w, QObject*) { renameFromHeader(w, int(titles::HeaderField::Definition)); }

void withACCESSION1Click(TAlignForm& w, QObject*) { renameFromHeader(w, int(titles::HeaderField::Accession)); }

void withPIDNID1Click(TAlignForm& w, QObject*) { renameFromHeader(w, int(titles::HeaderField::PidNid)); }

void ChangeTitlesbyclickingselectedtitles1Click(TAlignForm& w, QObject* sender) {
  // A menu click in the second pane arrives with a null sender and goes to the primary. The
  // primary flips its own flag and then calls the second pane with that pane as sender, which
  // fails this test and so is not sent back again.
  if (w.isSplitPartner && w.splitMain && sender != &w)
    return ChangeTitlesbyclickingselectedtitles1Click(*w.splitMain, sender);
  w.changeTitlesByClick = !w.changeTitlesByClick;
  w.setItemChecked("ChangeTitlesbyclickingselectedtitles1", w.changeTitlesByClick);
  w.autoSaveOptions();
  if (w.hasSplitPartner && w.splitPartnerPane)
    ChangeTitlesbyclickingselectedtitles1Click(*w.splitPartnerPane, w.splitPartnerPane);
}

void rulerStartBoxChange(TAlignForm& w) {
  if (w.initializing) return;
  const std::string text = plat::toDocText(w.rulerStartBox->text());
  const titles::RulerStartText r = titles::parseRulerStart(text);
  // Both Wait and Invalid leave the ruler as it was; only Invalid shows a message, so an entry
  // still being typed does not interrupt the user.
  if (r.kind == titles::RulerStartText::Wait) return;
  if (r.kind == titles::RulerStartText::Invalid) {
    plat::showMessage(text + " is not a valid integer");
    return;
  }
  w.rulerStart = r.value;
  w.BuildRulerTexts();
  w.HorizontalBarChange();
  w.RepaintSequences();
}

}  // namespace

// Declares the submenu without handlers. wireTitleCommands attaches them by item name, so the
// names in both places must match.
plat::MenuDecl alignform::TitleCommands::renameMenuDecl() {
  plat::MenuDecl rename = plat::unwiredItem("Rename", "Rename1");
  rename.enabled = true;
  rename.items = {
      plat::unwiredItem("with LOCUS", "withLOCUS1"), plat::unwiredItem("with DEFINITION", "withDEFINITION1"),
      plat::unwiredItem("with ACCESSION", "withACCESSION1"), plat::unwiredItem("with PID/NID", "withPIDNID1")};
  return rename;
}

void alignform::TitleCommands::wireTitleCommands() {
  auto& w = alignform::formOf(this);
  auto wireRun = [&w = w](const char* name, std::function<void()> run) {
    // A name with no menu item is skipped silently.
    if (QAction* a = w.item(name)) plat::setHandler(a, std::move(run));
  };
  wireRun("Changetitle1", [&w = w] { Changetitle1Click(w, nullptr); });
  wireRun("withLOCUS1", [&w = w] { withLOCUS1Click(w, nullptr); });
  wireRun("withDEFINITION1", [&w = w] { withDEFINITION1Click(w, nullptr); });
  wireRun("withACCESSION1", [&w = w] { withACCESSION1Click(w, nullptr); });
  wireRun("withPIDNID1", [&w = w] { withPIDNID1Click(w, nullptr); });
  wireRun("ChangeTitlesbyclickingselectedtitles1",
          [&w = w] { ChangeTitlesbyclickingselectedtitles1Click(w, nullptr); });
  if (QAction* a = w.item("ChangeTitlesbyclickingselectedtitles1")) a->setCheckable(true);
  w.rulerStartBox->setEnabled(true);
  // textChanged also fires when code sets the text, which is why rulerStartBoxChange does nothing
  // while the form is initializing.
  QObject::connect(w.rulerStartBox, &QLineEdit::textChanged, &w,
                   [&w = w] { plat::guard([&w = w] { rulerStartBoxChange(w); }); });
}

// ---- Panes ------------------------------------------------------------------------------

TAlignForm* alignform::TitleCommands::partnerPane() const {
  auto& w = alignform::formOf(this);
  if (w.hasSplitPartner) return w.splitPartnerPane;
  if (w.isSplitPartner) return w.splitMain;
  return nullptr;
}

// ---- The box ----------------------------------------------------------------------------

void alignform::TitleCommands::StartTitleEdit(int index, bool scroll) {
  auto& w = alignform::formOf(this);
  if (index < 0 || index >= w.doc.seqCount() || !w.Names || w.rowHeight <= 0) return;
  if (scroll && w.VerticalBar) {
    // One row at most: the box follows the arrow keys.
    const int top = (index - w.vpos()) * w.rowHeight;
    // With rows 20 high and a first visible row of 5, row 4 has top -20, so the bar moves to 4. A
    // row further off is not brought fully into view by this single step.
    if (top < 0) w.VerticalBar->setValue(w.vpos() - 1);
    else if (top + w.rowHeight > w.Names->height()) w.VerticalBar->setValue(w.vpos() + 1);
  }
  // The box is made on first use and then reused. Names is its Qt parent and so deletes it.
  if (!nameEdit) {
    nameEdit = new QLineEdit(w.Names);
    nameEdit->setObjectName("nameEdit");
    nameEdit->setFrame(true);
    nameEdit->installEventFilter(new NameEditEvents(&w, nameEdit));
    nameEdit->hide();
  }
  // Computed again because the scrolling above may have changed the first visible row.
  const int top = (index - w.vpos()) * w.rowHeight;
  nameEdit->setGeometry(1, top, std::max(1, w.Panel1->width() - 1), w.rowHeight + 2);
  nameEdit->setFont(w.seqFont);
  const QString title = plat::fromDocText(w.doc[index].title);
  nameEdit->setText(title);
  // The whole title selected, as the box shows it: typing replaces all of it.
  nameEdit->setSelection(0, int(title.size()));
  nameEditOpen = true;
  nameEditTag = index;
  keyPreview = false;
  nameEdit->show();
  nameEdit->raise();
  nameEdit->setFocus();
}

void alignform::TitleCommands::nameEditExit(QObject*) {
  auto& w = alignform::formOf(this);
  if (!nameEditOpen || !nameEdit) return;
  // Cleared first so that the focus loss caused by hide() returns at the check above and does not
  // store the title a second time.
  nameEditOpen = false;
  // Leaving the box keeps the old title when the text was emptied.
  const std::string text = plat::toDocText(nameEdit->text());
  if (!text.empty()) storeTitle(w, nameEditTag, text);
  nameEdit->hide();
  w.RepaintSequences();
  keyPreview = true;
}

void alignform::TitleCommands::nameEditMouseUp() {
  auto& w = alignform::formOf(this);
  if (!nameEditOpen || !nameEdit) return;
  const int64_t now = plat::services().millisecondsSinceEpoch();
  // A release counts as the second click when less than 400 ms have passed since w.tag: 399 goes
  // on, 400 returns and leaves the box open. A tag of -2 skips the time test.
  if (w.tag != -2 && now - w.tag >= 400) return;  // a click in the text
  // The second click of a double click on the title that the first click opened.
  nameEditOpen = false;
  // The box's y is the top of its row, so 2 pixels lower is a point inside that row for
  // NamesDblClick. Text typed in the box is not stored on this path.
  const int y = nameEdit->y() + 2;
  nameEdit->hide();
  keyPreview = true;
  w.NamesDblClick(1, y);
}

// Returns true when an open title box took the command, even if there was nothing to do, and false
// when neither pane has one open.
bool titlebox::editCommand(TAlignForm& w, Command command) {
  TAlignForm* pane = &w;
  if (!w.nameEditOpen || !w.nameEdit) {
    pane = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
    if (!pane || !pane->nameEditOpen || !pane->nameEdit) return false;
  }
  QLineEdit* box = pane->nameEdit;
  switch (command) {
    case Undo: box->undo(); break;
    case Copy:
    case Cut:
      // Without this check Cut would still call del(), which removes the character right of the
      // cursor when nothing is selected.
      if (!box->hasSelectedText()) break;
      plat::services().setClipboardText(plat::toDocText(box->selectedText()));
      if (command == Cut) box->del();
      break;
    case Paste: {
      // A title is one line: a clipboard of several lines gives its first.
      std::string text = plat::services().clipboardText();
      // With no line break find_first_of gives npos, the largest value, and min keeps the full
      // size. For "ab\r\ncd" the break is at 2, so "ab" remains.
      text.resize(std::min(text.size(), text.find_first_of("\r\n")));
      box->insert(plat::fromDocText(text));
      break;
    }
    case Delete: box->del(); break;
  }
  return true;
}

// ---- Commands ---------------------------------------------------------------------------

