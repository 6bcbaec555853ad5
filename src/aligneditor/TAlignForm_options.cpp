// Display options of the alignment window (colour or monochrome, fonts, spacing, the
// colours of the rows and titles, position hints, the control bar, the conservation
// plot) and the view defaults saved with the menu shortcuts.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/cellpaint.h"
#include "aligneditor/TAlignForm_displayparts.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QToolButton>

#include <algorithm>
#include <charconv>

namespace {
constexpr const char* kIni = "Velmora.ini";
// These are section names in the ini file. Changing one would leave the defaults users have
// already saved unread under the old name.
constexpr const char* kView = "View Default";
constexpr const char* kMode = "Default Mode";
constexpr const char* kToggling = "Translation Toggling";
// The size list begins at the minimum, so a size's index in the list is the size minus 5;
// Font1Click depends on this.
constexpr int kMinFontSize = 5, kMaxFontSize = 25;

// Without a precision, to_chars writes the shortest text that reads back as the same double, with
// a decimal point whatever the locale. 32 characters are enough for that form of any double.
std::string spacingText(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

namespace {

TAlignForm* optionsPartner(const TAlignForm& w);
void applyFontsToRows(TAlignForm& w);
void Showsequencepositionbymousearrow1Click(TAlignForm& win, QObject* sender = nullptr);
void ControlBar1Click(TAlignForm& w, QObject* sender = nullptr);
void dotConsButtonClick(TAlignForm& w, QObject* sender = nullptr);
void dotCharBoxChange(TAlignForm& w, QObject* sender = nullptr);
void ToggleColor1Click(TAlignForm& w, QObject* sender = nullptr);
void AutoUpdateOptions1Click(TAlignForm& w, QObject* sender = nullptr);

// Gives the second pane when asked from the primary, and null when asked from the second pane.
// That one-way answer ends the recursion: a command repeated on the partner finds no further
// partner to call.
TAlignForm* optionsPartner(const TAlignForm& w) {
  return w.hasSplitPartner && w.splitPartnerPane ? w.splitPartnerPane : nullptr;
}

// The ruler's tick and number fonts follow the residue font. The title font is not touched here,
// so callers set it themselves before the call.
void applyFontsToRows(TAlignForm& w) {
  w.tickFont = w.numberFont = w.seqFont;
  w.applyMetrics();
  w.UpdateLayout();
}

// The flag is flipped once and the result is then written to both panes, from whichever pane the
// command came. Flipping each pane separately could leave them opposed.
void Showsequencepositionbymousearrow1Click(TAlignForm& win, QObject*) {
  win.showPositionHint = !win.showPositionHint;
  auto apply = [on = win.showPositionHint](TAlignForm* w) {
    w->showPositionHint = on;
    w->setItemChecked("Showsequencepositionbymousearrow1", on);
    // The rows keep their own copy of the flag, so changing the window's alone would not reach
    // them.
    for (int k = 0; k < w->rowPairCount; ++k) w->seqRows[size_t(k)]->showHint = on;
  };
  apply((&win));
  if (TAlignForm* p = optionsPartner(win)) apply(p);
  if (win.isSplitPartner && win.splitMain) apply(win.splitMain);
  win.autoSaveOptions();
}

void ControlBar1Click(TAlignForm& w, QObject*) {
  w.showControlBars = !w.showControlBars;
  // The caption names what the next click will do, not the present state.
  if (QAction* a = w.item("ControlBar1")) a->setText(w.showControlBars ? "Hide Control Bar" : "Show Control Bar");
  if (w.showControlBars) {
    w.Panel3->show();
    w.SpeedBar->show();
  } else {
    w.SpeedBar->hide();
    w.Panel3->hide();
  }
  // The bars take or give back space, so the window is laid out again after they change.
  w.FormResize();
  w.autoSaveOptions();
}

// A command from the second pane goes to the primary first, which flips its own flag and then has
// the partner flip its own. The panes stay in step because both flip once per command. Calls made
// while the window is still initializing are ignored.
void dotConsButtonClick(TAlignForm& w, QObject* sender) {
  if (w.initializing) return;
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    dotConsButtonClick(*w.splitMain, w.splitMain);
    return;
  }
  w.conservationPlot = !w.conservationPlot;
  w.setButtonDown("dotConsButton", w.conservationPlot);
  w.setItemChecked("Conservationplot1", w.conservationPlot);
  w.dotCharBox->setVisible(w.conservationPlot);
  w.RepaintSequences();
  w.autoSaveOptions();
  if (TAlignForm* p = optionsPartner(w)) dotConsButtonClick(*p, p);
}

void dotCharBoxChange(TAlignForm& w, QObject*) {
  if (w.initializing) return;
  w.autoSaveOptions();
  w.RepaintSequences();
}

void ToggleColor1Click(TAlignForm& w, QObject* sender) {
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    ToggleColor1Click(*w.splitMain, w.splitMain);
    return;
  }
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].selected) {
      // Each selected row flips its own flag, so in a mixed selection the coloured rows turn
      // monochrome and the others turn coloured.
      w.doc[i].data.inColor = !w.doc[i].data.inColor;
      w.RefreshRow(i);
    }
  // The flag is the shared record's: the second pane only repaints.
  if (TAlignForm* p = optionsPartner(w)) p->RepaintSequences();
}

// The setting belongs to the primary: a second pane passes the command on and, unlike the other
// commands, takes no account of the sender.
void AutoUpdateOptions1Click(TAlignForm& w, QObject*) {
  if (w.isSplitPartner && w.splitMain) {
    AutoUpdateOptions1Click(*w.splitMain, w.splitMain);
    return;
  }
  w.autoUpdate = !w.autoUpdate;
  w.setItemChecked("AutoUpdateOptions1", w.autoUpdate);
  // The manual save command is hidden while saving is automatic.
  if (QAction* a = w.item("SaveOptionsasDefault1")) a->setVisible(!w.autoUpdate);
  // Switching automatic saving on writes the present options at once, so changes made before it
  // are saved too.
  if (w.autoUpdate) w.SaveOptionsasDefault1Click(&w);
}

}  // namespace

plat::WinColor alignform::OptionCommands::ContrastColor(plat::WinColor c) { return alignview::contrastColour(c); }

// Commands call this after a change. Nothing is written during initialization, when controls still
// being set up would overwrite the saved defaults with unfinished values.
void alignform::OptionCommands::autoSaveOptions() {
  auto& w = alignform::formOf(this);
  if (w.autoUpdate && !w.initializing) SaveOptionsasDefault1Click(&w);
}

void alignform::OptionCommands::wireOptionCommands() {
  auto& w = alignform::formOf(this);
  struct Command {
    const char* item;
    const char* button;
    // std::function lets the table hold member functions and the free functions above side by
    // side; both are called with the window as first argument.
    std::function<void(TAlignForm&, QObject*)> handler;
  };
  // The table is static and shared by all windows, so it holds no window; each window is bound in
  // the loop below.
  static const Command commands[] = {
      {"Font1", nullptr, &TAlignForm::Font1Click},
      {"BackgroundColor1", nullptr, &TAlignForm::BackgroundColor1Click},
      {"SequenceColor1", nullptr, &TAlignForm::SequenceColor1Click},
      {"TitlesBackground1", nullptr, &TAlignForm::TitlesBackground1Click},
      {"TitleColor1", nullptr, &TAlignForm::TitleColor1Click},
      {"Showsequencepositionbymousearrow1", nullptr, &Showsequencepositionbymousearrow1Click},
      {"ControlBar1", nullptr, &ControlBar1Click},
      {"Conservationplot1", "dotConsButton", &dotConsButtonClick},
      {"SaveOptionsasDefault1", nullptr, &TAlignForm::SaveOptionsasDefault1Click},
      {"AutoUpdateOptions1", nullptr, &AutoUpdateOptions1Click},
  };
  for (const Command& c : commands) {
    // The null sender marks a command from the user. In a second pane it differs from the pane
    // itself, which is what makes the handlers pass the command to the primary.
    if (QAction* a = w.item(c.item)) plat::setHandler(a, [&w = w, h = c.handler] { h(w, nullptr); });
    if (c.button)
      if (QToolButton* b = w.button(c.button)) {
        b->setEnabled(true);
        QObject::connect(b, &QToolButton::clicked, &w,
                         [&w = w, h = c.handler] { plat::guard([&w = w, h] { h(w, nullptr); }); });
      }
  }
  // These are the items whose handlers set a check mark; an action that is not checkable would not
  // show it.
  for (const char* n : {"Showsequencepositionbymousearrow1", "Conservationplot1", "AutoUpdateOptions1"})
    if (QAction* a = w.item(n)) a->setCheckable(true);
  w.fontBox->setEnabled(true);
  w.fontSize->setEnabled(true);
  w.dotCharBox->setEnabled(true);
  // QComboBox emits activated on a choice by the user, not when code sets the index, so updating
  // these boxes from code does not run the handlers again.
  QObject::connect(w.fontBox, qOverload<int>(&QComboBox::activated), &w,
          [&w = w](int) { plat::guard([&w = w] { w.fontBoxChange(nullptr); }); });
  QObject::connect(w.fontSize, qOverload<int>(&QComboBox::activated), &w,
          [&w = w](int) { plat::guard([&w = w] { w.fontSizeChange(nullptr); }); });
  QObject::connect(w.dotCharBox, qOverload<int>(&QComboBox::activated), &w,
          [&w = w](int) { plat::guard([&w = w] { dotCharBoxChange(w, nullptr); }); });

  // The tool button of "Edit &ColorTable" (the Options menu item is declared with the menus).
  {
    auto* b = new QToolButton(w.Panel3);
    b->setObjectName("colorButton");
    b->setText("Tab");
    b->setToolTip("Edit Color Table");
    b->setCheckable(true);
    w.controls_["colorButton"] = b;
    // The button goes in front of the last item of the layout: with 6 items it is inserted at
    // index 5. The maximum covers an empty layout.
    if (auto* lay = qobject_cast<QHBoxLayout*>(w.Panel3->layout())) lay->insertWidget(std::max(0, lay->count() - 1), b);
    QObject::connect(b, &QToolButton::clicked, &w,
                     [&w = w] { plat::guard([&w = w] { w.ColorTable1Click(nullptr); }); });
  }

  // "Toggle Color" in the Sequence menu.
  for (QAction* a : w.MainMenu->actions())
    if (a->menu() && (a->objectName() == "Sequence1" || a->menu()->objectName() == "Sequence1")) {
      // The menu may carry the name on its action or on the menu itself; the search ends at the
      // first match, so the item is added once.
      plat::MenuDecl d;
      d.caption = "Toggle Color";
      d.name = "ToggleColor1";
      d.handler = [&w = w] { ToggleColor1Click(w, nullptr); };
      w.items_[d.name] = plat::addMenuItem(a->menu(), d);
      break;
    }

  // The up-down control of the row spacing above the names; it rests at position 10.
  spacingUpDown = new QWidget(w.Panel2);
  spacingUpDown->setObjectName("spacingUpDown");
  auto* lay = new QVBoxLayout(spacingUpDown);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // The order matters: the layout stacks the buttons as they are added, so the up arrow comes out
  // on top.
  for (bool up : {true, false}) {
    auto* b = new QToolButton(spacingUpDown);
    b->setObjectName(up ? "spacingUp" : "spacingDown");
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    b->setToolTip("Row spacing");
    b->setFixedSize(14, 9);
    lay->addWidget(b);
    // The up arrow takes the position above 10, which narrows the rows.
    QObject::connect(b, &QToolButton::clicked, &w,
                     [&w = w, up] { plat::guard([&w = w, up] { w.spacingUpDownClick(up ? 11 : 9); }); });
  }
  // Two buttons of 14 by 9 without margins or spacing fill exactly this 14 by 18 area; a change to
  // one size needs the other changed too.
  spacingUpDown->setGeometry(2, 0, 14, 18);
}

// ---- Colour or monochrome, bold: TAlignForm_viewmodes.cpp; the rest here --------------

void alignform::OptionCommands::fontSizeChange(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.initializing) return;
  bool ok = false;
  int size = w.fontSize->currentText().toInt(&ok);
  // Text that is not a whole number, or is below 1, leaves the fonts as they were.
  if (!ok || size < 1) return;
  w.seqFont.setPointSize(size);
  w.titleFont.setPointSize(size);
  applyFontsToRows(w);
  w.RepaintSequences();
  // The control is centred again because the panel's height may have changed with the font.
  if (spacingUpDown) spacingUpDown->move(2, std::max(0, (w.Panel2->height() - spacingUpDown->height()) / 2));
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(w)) {
    // The partner reads the size from its own box, so the box is set first, silently, and the
    // command is then called directly. Its own partner lookup gives null, so the calls end there.
    QSignalBlocker block(p->fontSize);
    p->fontSize->setCurrentIndex(w.fontSize->currentIndex());
    p->fontSizeChange(p);
  }
  w.FormResize();
  // Only the primary gives up the box's focus, and passes it to Edit1 when that is visible.
  if (!w.isSplitPartner) {
    w.fontSize->clearFocus();
    if (w.Edit1 && w.Edit1->isVisible() && !w.initializing) w.Edit1->setFocus();
  }
}

void alignform::OptionCommands::fontBoxChange(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.initializing) return;
  const QString face = w.fontBox->currentText();
  if (face.isEmpty()) return;
  w.seqFont.setFamily(face);
  w.titleFont.setFamily(face);
  // The fonts are applied here as well because fontSizeChange returns early when the size box
  // holds no usable number.
  applyFontsToRows(w);
  {
    // The size command finishes the change: metrics, layout and the repaint.
    const bool wasAuto = w.autoUpdate;
    // Automatic saving is held back in this pane during the nested call, so the change is saved
    // once, afterwards, with its former setting restored.
    w.autoUpdate = false;
    fontSizeChange(&w);
    w.autoUpdate = wasAuto;
  }
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(w)) {
    QSignalBlocker block(p->fontBox);
    p->fontBox->setCurrentText(face);
    // The partner runs the whole command for itself, since each pane holds its own fonts.
    p->fontBoxChange(p);
  }
  w.FormResize();
  if (!w.isSplitPartner) {
    w.fontBox->clearFocus();
    if (w.Edit1 && w.Edit1->isVisible() && !w.initializing) w.Edit1->setFocus();
  }
}

void alignform::OptionCommands::Font1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  // The sender steers three cases. A user's command in the second pane goes to the primary; the
  // primary shows the dialog; and the primary then calls the second pane with that pane as sender,
  // which skips this handover and copies the result without a second dialog. The colour commands
  // below work the same way.
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    w.splitMain->Font1Click(w.splitMain);
    return;
  }
  QFont chosen = w.seqFont;
  QColor colour = plat::toQColor(w.sequenceColor);
  // This branch is reached only when the second pane is its own sender, after the primary has
  // taken its new font.
  if (w.isSplitPartner && w.splitMain) {
    chosen = w.splitMain->seqFont;
    colour = plat::toQColor(w.splitMain->sequenceColor);
  } else {
    QTextCharFormat start;
    start.setFont(w.seqFont);
    start.setFontFamilies(QStringList{w.seqFont.family()});
    // A QFont whose size was set in pixels reports a point size of -1, so 11 is used as the
    // starting size.
    start.setFontPointSize(w.seqFont.pointSizeF() > 0 ? w.seqFont.pointSizeF() : 11);
    start.setForeground(colour);
    auto picked = plat::chooseFont(start, &w);
    // Cancelling leaves the fonts and colours of both panes as they were.
    if (!picked) return;
    const QStringList fams = picked->fontFamilies().toStringList();
    // The chosen font began as the current one, so a family or size the dialog does not report
    // stays unchanged.
    if (!fams.isEmpty()) chosen.setFamily(fams.front());
    if (picked->fontPointSize() > 0) chosen.setPointSizeF(picked->fontPointSize());
    chosen.setBold(picked->fontWeight() >= QFont::Bold);
    chosen.setItalic(picked->fontItalic());
    chosen.setUnderline(picked->fontUnderline());
    chosen.setStrikeOut(picked->fontStrikeOut());
    // Without this property the format's foreground is just a default brush, so the current colour
    // is kept.
    if (picked->hasProperty(QTextFormat::ForegroundBrush)) colour = picked->foreground().color();
  }
  // The size list runs from 5 to 25.
  const int size = std::clamp(int(chosen.pointSizeF() + 0.5), kMinFontSize, kMaxFontSize);
  // The size is rounded to the nearest whole point and kept within the list: 10.5 becomes 11, and
  // 30 becomes 25.
  chosen.setPointSize(size);
  w.seqFont = chosen;
  w.titleFont = chosen;
  // The dialog's colour is the font's: titles take it as the residues do.
  w.sequenceColor = plat::WinColor(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
  w.titleColor = w.sequenceColor;
  w.setItemChecked("Bold1", chosen.bold());
  w.setButtonDown("BoldButton", chosen.bold());
  {
    // The boxes must show the new font before fontSizeChange runs, because it takes the size from
    // the box and would otherwise bring back the old one. Size 12 is index 7.
    QSignalBlocker b1(w.fontBox), b2(w.fontSize);
    w.fontBox->setCurrentText(chosen.family());
    w.fontSize->setCurrentIndex(size - kMinFontSize);
  }
  {
    const bool wasAuto = w.autoUpdate;
    w.autoUpdate = false;
    const bool wasInit = w.initializing;
    // fontSizeChange returns at once while the window is initializing, so the flag is lowered for
    // this call and then put back. Automatic saving is held back for the same time, to leave a
    // single save after it.
    w.initializing = false;
    fontSizeChange(&w);
    w.initializing = wasInit;
    w.autoUpdate = wasAuto;
  }
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(w)) p->Font1Click(p);
}

// The position is a direction, not a value: 10 or less widens the rows by 0.05 and anything above
// narrows them. The arrows send 9 and 11.
void alignform::OptionCommands::spacingUpDownClick(int position, QObject* sender) {
  auto& w = alignform::formOf(this);
  if (position <= 10)
    w.spacing += 0.05;
  else {
    w.spacing -= 0.05;
    // Narrowing stops at 0.45: a step down from there would give 0.40 and is set back. Widening
    // has no limit here.
    if (w.spacing < 0.45) w.spacing = 0.45;
  }
  w.applyMetrics();
  w.RepaintSequences();
  // The other pane is given the finished value instead of running the command, so the step is not
  // applied twice. This works from either pane, and a pane passing itself as sender changes only
  // itself.
  if (sender != &w) {
    TAlignForm* other = optionsPartner(w) ? optionsPartner(w) : w.isSplitPartner ? w.splitMain : nullptr;
    if (other) {
      other->spacing = w.spacing;
      other->applyMetrics();
      other->RepaintSequences();
    }
  }
  autoSaveOptions();
}

void alignform::OptionCommands::BackgroundColor1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    w.splitMain->BackgroundColor1Click(w.splitMain);
    return;
  }
  plat::WinColor c;
  if (w.isSplitPartner && w.splitMain) {
    // The primary has already stored its new colour when it calls the second pane, so it can be
    // read from there.
    c = w.splitMain->windowColor;
  } else {
    auto picked = plat::dialogs().chooseColor(w.windowColor);
    if (!picked) return;
    c = plat::WinColor(*picked);
  }
  w.windowColor = c;
  // A new background replaces the residue colour with one that contrasts with it, so a residue
  // colour picked earlier is lost and has to be chosen after the background.
  w.sequenceColor = ContrastColor(c);
  // The colour table keeps a background of its own, which must be changed along with the window's.
  w.colorTable()->background = w.windowColor;
  w.ApplyViewSettings();
  w.RepaintSequences();
  if (w.rowArea) w.rowArea->invalidate(w.rowArea->rect());
  if (w.rulerArea) w.rulerArea->invalidate(w.rulerArea->rect());
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(w)) p->BackgroundColor1Click(p);
}

void alignform::OptionCommands::SequenceColor1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    w.splitMain->SequenceColor1Click(w.splitMain);
    return;
  }
  if (w.isSplitPartner && w.splitMain) {
    // The colour is taken over exactly as picked; unlike a change of background, no contrast is
    // worked out.
    w.sequenceColor = w.splitMain->sequenceColor;
  } else {
    auto picked = plat::dialogs().chooseColor(w.sequenceColor);
    if (!picked) return;
    w.sequenceColor = plat::WinColor(*picked);
  }
  w.RepaintSequences();
  if (w.rowArea) w.rowArea->invalidate(w.rowArea->rect());
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(w)) p->SequenceColor1Click(p);
}

void alignform::OptionCommands::TitlesBackground1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    w.splitMain->TitlesBackground1Click(w.splitMain);
    return;
  }
  if (w.isSplitPartner && w.splitMain) {
    w.namesColor = w.splitMain->namesColor;
  } else {
    auto picked = plat::dialogs().chooseColor(w.namesColor);
    if (!picked) return;
    w.namesColor = plat::WinColor(*picked);
  }
  // Titles use this pair both ways round, since a selected title is drawn with the two colours
  // exchanged. A contrasting text colour therefore keeps selected and unselected titles readable.
  w.titleColor = ContrastColor(w.namesColor);
  w.RepaintSequences();
  if (w.Names) w.Names->invalidate(w.Names->rect());
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(w)) p->TitlesBackground1Click(p);
}

void alignform::OptionCommands::TitleColor1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    w.splitMain->TitleColor1Click(w.splitMain);
    return;
  }
  if (w.isSplitPartner && w.splitMain) {
    // This colour is also the background of selected titles, so changing it alters how the
    // selection looks.
    w.titleColor = w.splitMain->titleColor;
  } else {
    auto picked = plat::dialogs().chooseColor(w.titleColor);
    if (!picked) return;
    w.titleColor = plat::WinColor(*picked);
  }
  w.RepaintSequences();
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(w)) p->TitleColor1Click(p);
}

// ---- Saved defaults ------------------------------------------------------------------

void alignform::OptionCommands::SaveOptionsasDefault1Click(QObject*) {
  auto& w = alignform::formOf(this);
  // The defaults are taken from the primary, never from the second pane: the primary is brought to
  // the front and saves its own state.
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->show();
    w.splitMain->raise();
    w.splitMain->SaveOptionsasDefault1Click(w.splitMain);
    return;
  }
  // The batch is declared after the file object, so it is destroyed first, while the file object
  // still exists.
  plat::IniFile ini(kIni);
  // Some hundred keys with the shortcuts: one write of the file.
  plat::IniFile::Batch batch(ini);
  auto vb = [&](const char* key, bool v) { ini.writeBool(kView, key, v); };
  auto vi = [&](const char* key, long long v) { ini.writeInteger(kView, key, int(v)); };
  // isHidden is true only for a widget hidden itself, while isVisible would also be false when its
  // window or a parent is not showing. A null control counts as not shown.
  auto shown = [](const QWidget* w) { return w && !w->isHidden(); };
  vb("Show Control Bars", w.showControlBars);                                          // 1
  vb("Color", w.doc.sequencesInColor);                                                 // 2
  // If the window has no such menu item, false is saved.
  vb("Bold", w.item("Bold1") && w.item("Bold1")->isChecked());                           // 3
  // A font sized in pixels has no point size, so 11 is saved for it.
  vi("Size", w.seqFont.pointSize() > 0 ? w.seqFont.pointSize() : 11);                    // 4
  // The spacing is a fraction and is stored as text, because an integer entry would lose its steps
  // of 0.05.
  ini.writeString(kView, "Spacing", spacingText(w.spacing));                           // 5
  // The mode is saved as its place in the list, so reordering the list would change the meaning of
  // defaults already saved.
  ini.writeInteger(kMode, "Mode", w.editMode->currentIndex());                         // 6
  ini.writeBool(kMode, "Overwrite Mode", w.overwriteMode);                             // 7
  vi("Background Color", w.windowColor);                                               // 8
  vi("Title Background Color", w.namesColor);                                          // 9
  vi("Sequence Color", w.sequenceColor);                                               // 10
  vi("Title Color", w.titleColor);                                                     // 11
  vb("Mutual Information Examiner", shown(w.MILabel));                                 // 12
  ini.writeString(kView, "Font", plat::toDocText(w.seqFont.family()));                  // 13
  vb("Translation Toggle Control", shown(w.toggleLabel));                              // 14
  ini.writeBool(kToggling, "Ignore gaps in codons", w.ignoreCheck->isChecked());       // 15
  ini.writeBool(kToggling, "Force contiguous codons", w.forceCheck->isChecked());      // 16
  vb("Insert", w.buttonDown("insertButton"));                                          // 17
  vb("Delete", w.buttonDown("deleteButton"));                                          // 18
  vb("Insert Others", w.buttonDown("insertOtherButton"));                              // 19
  vb("Delete Others", w.buttonDown("deleteOtherButton"));                              // 20
  // One flag is written as two opposite entries, one for each direction, so exactly one of them is
  // true.
  vb("shift up", !w.lockedBlockMove);                                                  // 21
  vb("shift down", w.lockedBlockMove);                                                 // 22
  vb("Normal Color", w.buttonDown("normalColorButton"));                               // 23
  vb("Back Color", w.buttonDown("backColorButton"));                                   // 24
  vb("Align", w.buttonDown("alignButton"));                                            // 25
  vb("Align Back", w.buttonDown("backAlignButton"));                                   // 26
  vb("Similarity/Identity shading", w.buttonDown("simIdButton"));                      // 27
  vb("Sequences and Features", w.buttonDown("featSeqButton"));                         // 28
  vb("Features only", w.buttonDown("featOnlyButton"));                                 // 29
  vb("Conservation plot", w.buttonDown("dotConsButton"));                              // 30
  ini.writeString(kView, "Conservation default character", plat::toCp1252(w.dotCharBox->currentText()));  // 31
  // These two entries record the state of the buttons, whereas the Color entry above comes from
  // the document.
  vb("In Color", w.buttonDown("inColorButton"));                                       // 32
  vb("Monochrome", w.buttonDown("monoButton"));                                        // 33
  vb("Auto-Update", w.autoUpdate);                                                     // 34
  vb("Show sequence position by mouse", w.showPositionHint);                           // 35
  vb("Change titles with mouse click", w.changeTitlesByClick);                         // 36
  vb("Reverse Buttons", w.reverseButtons);                                             // 37
  vb("Ignore column anchors when aligning", w.buttonDown("ignoreAnchors"));            // 38
  // The batch lasts until the function ends, so it is still open while the shortcuts are saved.
  w.saveMenuShortcuts();
}

