// Composition, the positional entropy plot and the conserved-regions search: the window
// gathers the selected records and hands them to the models and to the chart window.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/analysislaunch.h"
#include "aligneditor/charthost.h"
#include "analysis/TcForm.h"
#include "analysis/TconservedForm.h"
#include "analysis/composition.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Two routes start from the menu items that wireChartCommands adds. The composition commands meet
// in composition(), which turns each record into a block of text and, for a small selection, a
// chart of its own, then sends the joined text to the main window. The entropy plot and the
// conserved search work across rows instead: they fill a source struct with views of the residues
// and hand it to a TcForm or a modal form. Charts call back into the main window through the
// functions chartHost builds, and chartOpened, when set, is given each finished chart.
void showLabel(QLabel* l, const std::string& text) {
  l->setText(plat::fromDocText(text));
  l->adjustSize();
  l->show();
}

}  // namespace

// Without a main window the callbacks stay empty. Otherwise they hold the bare mw pointer, so the
// main window must outlive their use. The version text is the exception: it is read once, here.
ChartHost chartHost(AlignMainWindow* mw) {
  ChartHost h;
  if (!mw) return h;
  h.addChildWindow = [mw](QWidget* w) { mw->addChildWindow(w); };
  h.hasActiveChild = [mw] { return mw->hasActiveChild(); };
  h.newAlignment = [mw] { mw->newAlignment(); };
  h.openAlignment = [mw] { mw->openFiles(); };
  h.newFromClipboard = [mw] { mw->newFromClipboard(); };
  h.newText = [mw] { mw->newText(); };
  h.openAsText = [mw] { mw->openAsText(); };
  h.contents = [mw] { mw->helpContents(); };
  h.about = [mw] { mw->showAbout(); };
  h.exitProgram = [mw] {
    // The frame is looked up when the command runs; with no frame the command does nothing.
    if (QWidget* f = mw->frameWidget()) f->close();
  };
  QWidget* frame = mw->frameWidget();
  // Searches for the MDI area at each tile or cascade, so an area created after this call is still
  // found, and a missing one makes the command do nothing.
  auto area = [frame]() -> QMdiArea* { return frame ? frame->findChild<QMdiArea*>() : nullptr; };
  h.tile = [area] {
    if (QMdiArea* a = area()) a->tileSubWindows();
  };
  h.cascade = [area] {
    if (QMdiArea* a = area()) a->cascadeSubWindows();
  };
  // The entropy table: plain text in columns, word wrap off.
  h.showReport = [mw](const std::string& caption, const std::string& text) {
    mw->showPlainReport(caption, text, false);
  };
  h.versionText = mw->versionText();
  return h;
}

void alignform::ChartCommands::wireChartCommands() {
  auto& w = alignform::formOf(this);
  // Keeps the new action in items_ under its object name. The handler runs through alignform::run
  // with a null sender, so it can't tell which item called it.
  auto add = [&w = w](QMenu* m, const char* caption, const char* name, void (TAlignForm::*h)(QObject*)) {
    w.items_[name] = analysislaunch::addCommand(m, caption, name, [&w = w, h] { alignform::run(w, h, nullptr); });
  };
  // A menu the window doesn't have leaves out its commands and no others.
  if (QMenu* seq = w.menu("Sequence1")) {
    QMenu* protein = analysislaunch::subMenu(seq, "Protein", "Protein1");
    w.items_["Protein1"] = protein->menuAction();
    add(protein, "&Amino Acid Composition", "AminoAcidComposition1", &TAlignForm::AminoAcidComposition1Click);
  }
  if (QMenu* na = w.menu("NucleicAcid1"))
    add(na, "N&ucleotide Composition", "NucleotideComposition1", &TAlignForm::NucleotideComposition1Click);
  if (QMenu* align = w.menu("Alignment1")) {
    add(align, "&Entropy (H(x)) plot", "EntropyHxplot1", &TAlignForm::EntropyHxplot1Click);
    add(align, "Find Conserved Regions", "FindConservedRegions1", &TAlignForm::FindConservedRegions1Click);
  }
}

void alignform::ChartCommands::AminoAcidComposition1Click(QObject*) {
  auto& w = alignform::formOf(this);
  // The second pane of a split passes the command to the main pane, whose selection then counts,
  // with itself as the sender.
  if (w.isSplitPartner && w.splitMain) return w.splitMain->AminoAcidComposition1Click(&w);
  composition(true);
}

void alignform::ChartCommands::NucleotideComposition1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->NucleotideComposition1Click(&w);
  composition(false);
}

void alignform::ChartCommands::composition(bool protein) {
  auto& w = alignform::formOf(this);
  std::vector<int> records;
  // A row must be both selected and accepted by analysisTakes, so the message below can also
  // appear when only refused rows are selected.
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].selected && w.doc.analysisTakes(w.doc[i], docs::AlignDocument::Rows::Sequences)) records.push_back(i);
  if (records.empty()) {
    plat::showMessage("No Sequence is selected");
    return;
  }
  plat::BusyCursor busy;
  TColorTable* colours = w.mainWindow ? w.mainWindow->sharedColorTable() : nullptr;
  // Up to five records get a chart each; from six on there is only the text report.
  const bool charts = records.size() < 6;
  std::string report;
  for (int index : records) {
    const docs::seqStruct& rec = w.doc[index];
    const std::string_view residues = rec.data.residues.view();
    std::vector<std::string> block;
    TcForm* chart = nullptr;
    if (charts) {
      // The chart has no parent here. It stays null when charts are off, so each use below tests
      // it, while the text block is built either way.
      chart = new TcForm(nullptr, chartHost(w.mainWindow));
      chart->setWindowTitle(plat::fromDocText((protein ? "Amino Acid Composition: " : "Nucleotide Composition: ") +
                                              rec.title));
    }
    if (protein) {
      const comp::ProteinComposition c = comp::aminoAcidComposition(residues);
      block = comp::proteinBlock(rec.title, c, w.decimalSeparator);
      if (chart) {
        chart->showComposition("Amino Acid Composition\n" + rec.title, "Mol %", "Amino Acid");
        showLabel(chart->xPosLabel, "Protein: " + rec.title);
        showLabel(chart->yPosLabel, "Length: " + std::to_string(c.aminoAcids) + " amino acids");
        showLabel(chart->valLabel,
                  "Molecular weight: " + plat::formatFloat("0.00", c.weight, w.decimalSeparator) + " Daltons");
        chart->chart().left.automatic = false;
        chart->chart().left.minimum = 0;
        // Leaves 15 percent of headroom above the tallest bar: a largest share of 20 percent gives
        // an axis that ends at 23.
        chart->chart().left.maximum = 1.15 * c.maxPercent();
        for (int i = 0; i < 20; ++i) {
          const auto& a = comp::kAminoAcids[size_t(i)];
          chart->barSeries->add(i, c.percent(i), a.name,
                                colours ? colours->colour(0, (unsigned char)a.letter) : plat::kNoColor);
        }
      }
    } else {
      // Only the exact type text "RNA" selects RNA; any other type is counted and labelled as DNA,
      // with T in place of U.
      const comp::NucleotideComposition c = comp::nucleotideComposition(residues, rec.typeText == "RNA");
      block = comp::nucleotideBlock(rec.title, c, w.decimalSeparator);
      if (chart) {
        const std::string kind = c.rna ? "RNA" : "DNA", unit = c.rna ? " bases" : " base pairs";
        chart->showComposition("Nucleotide Composition\n" + rec.title, "Mol %", "Nucleotide");
        showLabel(chart->xPosLabel, kind + " molecule: " + rec.title);
        showLabel(chart->yPosLabel, "Length: " + std::to_string(c.length) + unit);
        showLabel(chart->valLabel,
                  "Molecular weight: " + std::to_string(c.singleStrand) + " Daltons, single stranded");
        showLabel(chart->extraLab,
                  "Molecular weight: " + std::to_string(c.doubleStrand()) + " Daltons, double stranded");
        showLabel(chart->gcLab, "G+C content: " + plat::formatFloat("0.00", c.gc() * 100, w.decimalSeparator) + "%");
        showLabel(chart->auLab, std::string("A+") + (c.rna ? 'U' : 'T') + " content: " +
                                    plat::formatFloat("0.00", c.at() * 100, w.decimalSeparator) + "%");
        chart->chart().left.automatic = false;
        chart->chart().left.minimum = 0;
        chart->chart().left.maximum = 1.15 * c.maxPercent();
        // Counts the bars drawn, not the rows of the table. If printedRows gave 0, 2 and 3, the
        // bars would stand at 0, 1 and 2 with no gap.
        int slot = 0;
        for (int i : c.printedRows()) {
          const char letter = c.letter(i);
          chart->barSeries->add(slot++, c.percent(i), std::string(1, letter),
                                colours ? colours->colour(1, (unsigned char)letter) : plat::kNoColor);
        }
      }
    }
    // Blocks are joined in record order into one report, which is shown once after the loop.
    for (const std::string& line : block) report += line + "\n";
    if (chart) {
      chart->Chart1->update();
      if (chartOpened) chartOpened(chart);
    }
  }
  if (w.mainWindow)
    w.mainWindow->showTextReport((protein ? "Amino Acid Composition: " : "Nucleotide Composition: ") + w.doc.fileName,
                                 report);
}

void alignform::ChartCommands::openEntropyChart() {
  auto& w = alignform::formOf(this);
  auto* chart = new TcForm(nullptr, chartHost(w.mainWindow));
  chart->setWindowTitle(plat::fromDocText("Entropy plot: " + w.doc.fileName));
  // The alignment window owns its entropy chart: the chart goes when it goes.
  QObject::connect(&w, &QObject::destroyed, chart, &QWidget::close);
  TcForm::EntropySource src;
  src.sequenceCount = w.doc.seqCount();
  src.documentName = w.doc.fileName;
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    // The length is the longest of all rows, selected or not, while only selected rows that
    // analysisTakes accepts go into src.rows.
    src.length = std::max(src.length, int(w.doc[i].data.residues.size()));
    if (w.doc[i].selected && w.doc.analysisTakes(w.doc[i], docs::AlignDocument::Rows::Any)) src.rows.push_back(w.doc[i].data.residues.view());
  }
  // Declared outside the block below because src.mask points to it and it has to live through the
  // plot call.
  entropy::MaskInfo mask;
  // An index of -1 means no mask is set. The numbering row is looked at only when there is a
  // sequence mask too.
  if (w.doc.seqMaskIndex >= 0 && w.doc.seqMaskIndex < w.doc.seqCount()) {
    mask.mask = w.doc[w.doc.seqMaskIndex].data.residues.view();
    mask.maskTitle = w.doc[w.doc.seqMaskIndex].title;
    if (w.doc.numberingMaskIndex >= 0 && w.doc.numberingMaskIndex < w.doc.seqCount()) {
      mask.numbering = true;
      mask.numberingTitle = w.doc[w.doc.numberingMaskIndex].title;
      const int numbering = w.doc.numberingMaskIndex;
      // Works out the position when called, from the numbering row's index held by value.
      mask.truePosition = [&w = w, numbering](int column) { return w.ColumnToTruePos(numbering, column); };
    }
    src.mask = &mask;
  }
  // The guard turns null if the chart is destroyed while it plots, so chartOpened never gets a
  // dead pointer. The plot has to come first in the condition for that test to mean anything.
  QPointer<TcForm> guardChart(chart);
  if (chart->PlotPositionalEntropy(src) && guardChart && chartOpened) chartOpened(chart);
}

void alignform::ChartCommands::FindConservedRegions1Click(QObject*) {
  auto& w = alignform::formOf(this);
  // Counts plain selection, before analysisTakes filters the rows. Exactly one selected row is
  // refused, but none at all means the whole alignment, which is then selected.
  int selected = 0;
  for (int i = 0; i < w.doc.seqCount(); ++i) selected += w.doc[i].selected ? 1 : 0;
  if (selected == 1) {
    plat::showMessage("Less than two sequences are selected");
    return;
  }
  if (selected == 0) w.SelectAll1Click(&w);
  // The form lives on the stack and is modal, so the residue views and the captured main window
  // are used while this function is still running.
  TconservedForm form(&w);
  TconservedForm::Source& src = form.source;
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    src.length = std::max(src.length, int(w.doc[i].data.residues.size()));
    if (!w.doc[i].selected || !w.doc.analysisTakes(w.doc[i], docs::AlignDocument::Rows::Any)) continue;
    src.titles.push_back(w.doc[i].title);
    src.residues.push_back(w.doc[i].data.residues.view());
  }
  src.fileName = w.doc.fileName;
  if (w.mainWindow) {
    AlignMainWindow* mw = w.mainWindow;
    src.versionText = mw->versionText();
    src.showReport = [mw](const std::string& caption, const std::string& text) { mw->showTextReport(caption, text); };
    src.openFasta = [mw](const std::string& text) { return mw->openAlignmentText(text, "Fasta", 4, "Untitled"); };
  }
  // The clock is read when the form asks for the time, not when the source is filled.
  src.dateTime = [] {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(plat::services().millisecondsSinceEpoch());
    const QLocale loc;
    return plat::toDocText(loc.toString(now.date(), QLocale::ShortFormat) + " " +
                           loc.toString(now.time(), QLocale::LongFormat));
  };
  form.showModal();
}
