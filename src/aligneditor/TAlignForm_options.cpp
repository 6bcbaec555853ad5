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
constexpr const char* kView = "View Default";
constexpr const char* kMode = "Default Mode";
constexpr const char* kToggling = "Translation Toggling";
constexpr int kMinFontSize = 5, kMaxFontSize = 25;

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

TAlignForm* optionsPartner(const TAlignForm& w) {
  return w.hasSplitPartner && w.splitPartnerPane ? w.splitPartnerPane : nullptr;
}

void applyFontsToRows(TAlignForm& w) {
  w.tickFont = w.numberFont = w.seqFont;
  w.applyMetrics();
  w.UpdateLayout();
}

void Showsequencepositionbymousearrow1Click(TAlignForm& win, QObject*) {
  win.showPositionHint = !win.showPositionHint;
  auto apply = [on = win.showPositionHint](TAlignForm* w) {
    w->showPositionHint = on;
    w->setItemChecked("Showsequencepositionbymousearrow1", on);
    for (int k = 0; k < w->rowPairCount; ++k) w->seqRows[size_t(k)]->showHint = on;
  };
  apply((&win));
  if (TAlignForm* p = optionsPartner(win)) apply(p);
  if (win.isSplitPartner && win.splitMain) apply(win.splitMain);
  win.autoSaveOptions();
}

void ControlBar1Click(TAlignForm& w, QObject*) {
  w.showControlBars = !w.showControlBars;
  if (QAction* a = w.item("ControlBar1")) a->setText(w.showControlBars ? "Hide Control Bar" : "Show Control Bar");
  if (w.showControlBars) {
    w.Panel3->show();
    w.SpeedBar->show();
  } else {
    w.SpeedBar->hide();
    w.Panel3->hide();
  }
  w.FormResize();
  w.autoSaveOptions();
}

void dotConsButtonClick(TAlignForm& w, QObject* sender) {
  if (w.initializing) return;
  if (w.isSplitPartner && w.splitMain && sender != (&w)) {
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
  if (w.isSplitPartner && w.splitMain && sender != (&w)) {
    ToggleColor1Click(*w.splitMain, w.splitMain);
    return;
  }
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].selected) {
      w.doc[i].data.inColor = !w.doc[i].data.inColor;
      w.RefreshRow(i);
    }
  // The flag is the shared record's: the second pane only repaints.
  if (TAlignForm* p = optionsPartner(w)) p->RepaintSequences();
}

void AutoUpdateOptions1Click(TAlignForm& w, QObject*) {
  if (w.isSplitPartner && w.splitMain) {
    AutoUpdateOptions1Click(*w.splitMain, w.splitMain);
    return;
  }
  w.autoUpdate = !w.autoUpdate;
  w.setItemChecked("AutoUpdateOptions1", w.autoUpdate);
  if (QAction* a = w.item("SaveOptionsasDefault1")) a->setVisible(!w.autoUpdate);
  if (w.autoUpdate) w.SaveOptionsasDefault1Click((&w));
}

}  // namespace

plat::WinColor TAlignForm::ContrastColor(plat::WinColor c) { return alignview::contrastColour(c); }

void TAlignForm::autoSaveOptions() {
  if (autoUpdate && !initializing) SaveOptionsasDefault1Click(this);
}

void TAlignForm::wireOptionCommands() {
  struct Command {
    const char* item;
    const char* button;
    std::function<void(TAlignForm&, QObject*)> handler;
  };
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
    if (QAction* a = item(c.item)) plat::setHandler(a, [this, h = c.handler] { h(*this, nullptr); });
    if (c.button)
      if (QToolButton* b = button(c.button)) {
        b->setEnabled(true);
        connect(b, &QToolButton::clicked, this, [this, h = c.handler] { plat::guard([this, h] { h(*this, nullptr); }); });
      }
  }
  for (const char* n : {"Showsequencepositionbymousearrow1", "Conservationplot1", "AutoUpdateOptions1"})
    if (QAction* a = item(n)) a->setCheckable(true);
  fontBox->setEnabled(true);
  fontSize->setEnabled(true);
  dotCharBox->setEnabled(true);
  connect(fontBox, qOverload<int>(&QComboBox::activated), this,
          [this](int) { plat::guard([this] { fontBoxChange(nullptr); }); });
  connect(fontSize, qOverload<int>(&QComboBox::activated), this,
          [this](int) { plat::guard([this] { fontSizeChange(nullptr); }); });
  connect(dotCharBox, qOverload<int>(&QComboBox::activated), this,
          [this](int) { plat::guard([this] { dotCharBoxChange(*this, nullptr); }); });

  // The tool button of "Edit &ColorTable" (the Options menu item is declared with the menus).
  {
    auto* b = new QToolButton(Panel3);
    b->setObjectName("colorButton");
    b->setText("Tab");
    b->setToolTip("Edit Color Table");
    b->setCheckable(true);
    controls_["colorButton"] = b;
    if (auto* lay = qobject_cast<QHBoxLayout*>(Panel3->layout())) lay->insertWidget(std::max(0, lay->count() - 1), b);
    connect(b, &QToolButton::clicked, this, [this] { plat::guard([this] { ColorTable1Click(nullptr); }); });
  }

  // "Toggle Color" in the Sequence menu.
  for (QAction* a : MainMenu->actions())
    if (a->menu() && (a->objectName() == "Sequence1" || a->menu()->objectName() == "Sequence1")) {
      plat::MenuDecl d;
      d.caption = "Toggle Color";
      d.name = "ToggleColor1";
      d.handler = [this] { ToggleColor1Click(*this, nullptr); };
      items_[d.name] = plat::addMenuItem(a->menu(), d);
      break;
    }

  // The up-down control of the row spacing above the names; it rests at position 10.
  spacingUpDown = new QWidget(Panel2);
  spacingUpDown->setObjectName("spacingUpDown");
  auto* lay = new QVBoxLayout(spacingUpDown);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  for (bool up : {true, false}) {
    auto* b = new QToolButton(spacingUpDown);
    b->setObjectName(up ? "spacingUp" : "spacingDown");
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    b->setToolTip("Row spacing");
    b->setFixedSize(14, 9);
    lay->addWidget(b);
    // The up arrow takes the position above 10, which narrows the rows.
    connect(b, &QToolButton::clicked, this, [this, up] { plat::guard([this, up] { spacingUpDownClick(up ? 11 : 9); }); });
  }
  spacingUpDown->setGeometry(2, 0, 14, 18);
}

// ---- Colour or monochrome, bold: TAlignForm_viewmodes.cpp; the rest here --------------

void TAlignForm::fontSizeChange(QObject*) {
  if (initializing) return;
  bool ok = false;
  int size = fontSize->currentText().toInt(&ok);
  if (!ok || size < 1) return;
  seqFont.setPointSize(size);
  titleFont.setPointSize(size);
  applyFontsToRows(*this);
  RepaintSequences();
  if (spacingUpDown) spacingUpDown->move(2, std::max(0, (Panel2->height() - spacingUpDown->height()) / 2));
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(*this)) {
    QSignalBlocker block(p->fontSize);
    p->fontSize->setCurrentIndex(fontSize->currentIndex());
    p->fontSizeChange(p);
  }
  FormResize();
  if (!isSplitPartner) {
    fontSize->clearFocus();
    if (Edit1 && Edit1->isVisible() && !initializing) Edit1->setFocus();
  }
}

void TAlignForm::fontBoxChange(QObject*) {
  if (initializing) return;
  const QString face = fontBox->currentText();
  if (face.isEmpty()) return;
  seqFont.setFamily(face);
  titleFont.setFamily(face);
  applyFontsToRows(*this);
  {
    // The size command finishes the change: metrics, layout and the repaint.
    const bool wasAuto = autoUpdate;
    autoUpdate = false;
    fontSizeChange(this);
    autoUpdate = wasAuto;
  }
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(*this)) {
    QSignalBlocker block(p->fontBox);
    p->fontBox->setCurrentText(face);
    p->fontBoxChange(p);
  }
  FormResize();
  if (!isSplitPartner) {
    fontBox->clearFocus();
    if (Edit1 && Edit1->isVisible() && !initializing) Edit1->setFocus();
  }
}

void TAlignForm::Font1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->Font1Click(splitMain);
    return;
  }
  QFont chosen = seqFont;
  QColor colour = plat::toQColor(sequenceColor);
  if (isSplitPartner && splitMain) {
    chosen = splitMain->seqFont;
    colour = plat::toQColor(splitMain->sequenceColor);
  } else {
    QTextCharFormat start;
    start.setFont(seqFont);
    start.setFontFamilies(QStringList{seqFont.family()});
    start.setFontPointSize(seqFont.pointSizeF() > 0 ? seqFont.pointSizeF() : 11);
    start.setForeground(colour);
    auto picked = plat::chooseFont(start, this);
    if (!picked) return;
    const QStringList fams = picked->fontFamilies().toStringList();
    if (!fams.isEmpty()) chosen.setFamily(fams.front());
    if (picked->fontPointSize() > 0) chosen.setPointSizeF(picked->fontPointSize());
    chosen.setBold(picked->fontWeight() >= QFont::Bold);
    chosen.setItalic(picked->fontItalic());
    chosen.setUnderline(picked->fontUnderline());
    chosen.setStrikeOut(picked->fontStrikeOut());
    if (picked->hasProperty(QTextFormat::ForegroundBrush)) colour = picked->foreground().color();
  }
  // The size list runs from 5 to 25.
  const int size = std::clamp(int(chosen.pointSizeF() + 0.5), kMinFontSize, kMaxFontSize);
  chosen.setPointSize(size);
  seqFont = chosen;
  titleFont = chosen;
  // The dialog's colour is the font's: titles take it as the residues do.
  sequenceColor = plat::WinColor(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
  titleColor = sequenceColor;
  setItemChecked("Bold1", chosen.bold());
  setButtonDown("BoldButton", chosen.bold());
  {
    QSignalBlocker b1(fontBox), b2(fontSize);
    fontBox->setCurrentText(chosen.family());
    fontSize->setCurrentIndex(size - kMinFontSize);
  }
  {
    const bool wasAuto = autoUpdate;
    autoUpdate = false;
    const bool wasInit = initializing;
    initializing = false;
    fontSizeChange(this);
    initializing = wasInit;
    autoUpdate = wasAuto;
  }
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(*this)) p->Font1Click(p);
}

void TAlignForm::spacingUpDownClick(int position, QObject* sender) {
  if (position <= 10)
    spacing += 0.05;
  else {
    spacing -= 0.05;
    if (spacing < 0.45) spacing = 0.45;
  }
  applyMetrics();
  RepaintSequences();
  if (sender != this) {
    TAlignForm* other = optionsPartner(*this) ? optionsPartner(*this) : isSplitPartner ? splitMain : nullptr;
    if (other) {
      other->spacing = spacing;
      other->applyMetrics();
      other->RepaintSequences();
    }
  }
  autoSaveOptions();
}

void TAlignForm::BackgroundColor1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->BackgroundColor1Click(splitMain);
    return;
  }
  plat::WinColor c;
  if (isSplitPartner && splitMain) {
    c = splitMain->windowColor;
  } else {
    auto picked = plat::dialogs().chooseColor(windowColor);
    if (!picked) return;
    c = plat::WinColor(*picked);
  }
  windowColor = c;
  sequenceColor = ContrastColor(c);
  colorTable()->background = windowColor;
  ApplyViewSettings();
  RepaintSequences();
  if (rowArea) rowArea->invalidate(rowArea->rect());
  if (rulerArea) rulerArea->invalidate(rulerArea->rect());
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(*this)) p->BackgroundColor1Click(p);
}

void TAlignForm::SequenceColor1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->SequenceColor1Click(splitMain);
    return;
  }
  if (isSplitPartner && splitMain) {
    sequenceColor = splitMain->sequenceColor;
  } else {
    auto picked = plat::dialogs().chooseColor(sequenceColor);
    if (!picked) return;
    sequenceColor = plat::WinColor(*picked);
  }
  RepaintSequences();
  if (rowArea) rowArea->invalidate(rowArea->rect());
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(*this)) p->SequenceColor1Click(p);
}

void TAlignForm::TitlesBackground1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->TitlesBackground1Click(splitMain);
    return;
  }
  if (isSplitPartner && splitMain) {
    namesColor = splitMain->namesColor;
  } else {
    auto picked = plat::dialogs().chooseColor(namesColor);
    if (!picked) return;
    namesColor = plat::WinColor(*picked);
  }
  titleColor = ContrastColor(namesColor);
  RepaintSequences();
  if (Names) Names->invalidate(Names->rect());
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(*this)) p->TitlesBackground1Click(p);
}

void TAlignForm::TitleColor1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->TitleColor1Click(splitMain);
    return;
  }
  if (isSplitPartner && splitMain) {
    titleColor = splitMain->titleColor;
  } else {
    auto picked = plat::dialogs().chooseColor(titleColor);
    if (!picked) return;
    titleColor = plat::WinColor(*picked);
  }
  RepaintSequences();
  autoSaveOptions();
  if (TAlignForm* p = optionsPartner(*this)) p->TitleColor1Click(p);
}

// ---- Saved defaults ------------------------------------------------------------------

void TAlignForm::SaveOptionsasDefault1Click(QObject*) {
  if (isSplitPartner && splitMain) {
    splitMain->show();
    splitMain->raise();
    splitMain->SaveOptionsasDefault1Click(splitMain);
    return;
  }
  plat::IniFile ini(kIni);
  // Some hundred keys with the shortcuts: one write of the file.
  plat::IniFile::Batch batch(ini);
  auto vb = [&](const char* key, bool v) { ini.writeBool(kView, key, v); };
  auto vi = [&](const char* key, long long v) { ini.writeInteger(kView, key, int(v)); };
  auto shown = [](const QWidget* w) { return w && !w->isHidden(); };
  vb("Show Control Bars", showControlBars);                                          // 1
  vb("Color", doc.sequencesInColor);                                                 // 2
  vb("Bold", item("Bold1") && item("Bold1")->isChecked());                           // 3
  vi("Size", seqFont.pointSize() > 0 ? seqFont.pointSize() : 11);                    // 4
  ini.writeString(kView, "Spacing", spacingText(spacing));                           // 5
  ini.writeInteger(kMode, "Mode", editMode->currentIndex());                         // 6
  ini.writeBool(kMode, "Overwrite Mode", overwriteMode);                             // 7
  vi("Background Color", windowColor);                                               // 8
  vi("Title Background Color", namesColor);                                          // 9
  vi("Sequence Color", sequenceColor);                                               // 10
  vi("Title Color", titleColor);                                                     // 11
  vb("Mutual Information Examiner", shown(MILabel));                                 // 12
  ini.writeString(kView, "Font", plat::toDocText(seqFont.family()));                  // 13
  vb("Translation Toggle Control", shown(toggleLabel));                              // 14
  ini.writeBool(kToggling, "Ignore gaps in codons", ignoreCheck->isChecked());       // 15
  ini.writeBool(kToggling, "Force contiguous codons", forceCheck->isChecked());      // 16
  vb("Insert", buttonDown("insertButton"));                                          // 17
  vb("Delete", buttonDown("deleteButton"));                                          // 18
  vb("Insert Others", buttonDown("insertOtherButton"));                              // 19
  vb("Delete Others", buttonDown("deleteOtherButton"));                              // 20
  vb("shift up", !lockedBlockMove);                                                  // 21
  vb("shift down", lockedBlockMove);                                                 // 22
  vb("Normal Color", buttonDown("normalColorButton"));                               // 23
  vb("Back Color", buttonDown("backColorButton"));                                   // 24
  vb("Align", buttonDown("alignButton"));                                            // 25
  vb("Align Back", buttonDown("backAlignButton"));                                   // 26
  vb("Similarity/Identity shading", buttonDown("simIdButton"));                      // 27
  vb("Sequences and Features", buttonDown("featSeqButton"));                         // 28
  vb("Features only", buttonDown("featOnlyButton"));                                 // 29
  vb("Conservation plot", buttonDown("dotConsButton"));                              // 30
  ini.writeString(kView, "Conservation default character", plat::toCp1252(dotCharBox->currentText()));  // 31
  vb("In Color", buttonDown("inColorButton"));                                       // 32
  vb("Monochrome", buttonDown("monoButton"));                                        // 33
  vb("Auto-Update", autoUpdate);                                                     // 34
  vb("Show sequence position by mouse", showPositionHint);                           // 35
  vb("Change titles with mouse click", changeTitlesByClick);                         // 36
  vb("Reverse Buttons", reverseButtons);                                             // 37
  vb("Ignore column anchors when aligning", buttonDown("ignoreAnchors"));            // 38
  saveMenuShortcuts();
}

