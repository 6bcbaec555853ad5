// "Dot Plot (pairwise comparison)": two selected sequences compared window by window,
// the table written and shown in a new matrix plotter.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/charthost.h"
#include "aligneditor/simshading.h"
#include "matrixplot/TaskPlotForm.h"
#include "matrixplot/TdPlotForm.h"
#include "matrixplot/dotplot.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/tempfile.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <memory>

// Compares two selected sequences window by window and shows the resulting table in a new plotter
// window. A split partner hands the command to its main pane; then the selection is checked, and a
// modal dialog supplies the window size, the mismatch limit and, for proteins, an optional
// similarity matrix. The two texts become scores and then one text table, which reaches the
// plotter through a file because it is read by path. The plotter is created last, after the checks
// and the write, so an early return leaves no window behind.
void alignform::MutualInfoCommands::DotPlot1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->DotPlot1Click(&w);
  int found[3] = {-1, -1, -1};
  int n = 0;
  // The scan stops at the third hit, which is enough to report too many and just fills found.
  // Document order sets the axes: with rows 2 and 5 selected, row 2 goes on X and row 5 on Y.
  for (int i = 0; i < w.doc.seqCount() && n < 3; ++i)
    if (w.doc[i].selected && w.doc.analysisTakes(w.doc[i], docs::AlignDocument::Rows::Sequences)) found[n++] = i;
  if (n > 2) return plat::showMessage("More than two sequences are selected");
  if (n < 2) return plat::showMessage("Less than two sequences are selected");
  const TAlignForm::seqStruct &a = w.doc[found[0]], &b = w.doc[found[1]];
  if (a.data.residueClass != b.data.residueClass)
    return plat::showMessage("Sequences are not of the same type (nucleic acid vs protein)");

  TdotPlotForm dlg(&w);
  if (a.data.residueClass == 0) dlg.showProteinOptions();
  dlg.seq1Label->setText(plat::fromDocText(a.title + " will be on the X-axis"));
  dlg.seq2Label->setText(plat::fromDocText(b.title + " will be on the Y-axis"));
  if (dlg.showModal() != plat::mrOk) return;

  mplot::DotPlotOptions o;
  o.window = dlg.windowSize();
  o.mismatchLimit = dlg.mismatchLimit();
  o.full = dlg.noMismatch->isChecked();
  if (a.data.residueClass == 0 && dlg.simCheck->isChecked()) {
    // The chosen matrix is used in memory: the user's settings are left as they are.
    alignview::SimMatrix m;
    const std::string name = plat::toDocText(dlg.matBox->currentText());
    if (!alignview::loadSimMatrix(w.programDir + "/tables", name, m))
      return plat::showMessage("The similarity matrix " + name + " could not be read");
    // One flag per ordered pair of byte values, at x * 256 + y: 'A' (65) against 'C' (67) is entry
    // 16707. Only a score above zero counts as similar, so a zero score leaves the flag at 0.
    o.similar.assign(65536, 0);
    for (int x = 0; x < 256; ++x)
      for (int y = 0; y < 256; ++y) o.similar[size_t(x) * 256 + size_t(y)] = m.at((unsigned char)x, (unsigned char)y) > 0;
  }

  const std::string s1 = mplot::plotText(a.data.residues.view()), s2 = mplot::plotText(b.data.residues.view());
  if (int(s1.size()) < o.window || int(s2.size()) < o.window)
    return plat::showMessage("The scan window cannot be longer than either of the sequences");
  // Both lengths are widened before multiplying, so the product cannot overflow an int. The limit
  // applies to the number of cells, not to either length alone.
  if (static_cast<long long>(s1.size()) * static_cast<long long>(s2.size()) > mplot::kMaxDotCells)
    return plat::showMessage(
        "The selected sequences are too long\nThis dot plotter plots every point and can only handle up to 2000 x 2000");

  std::string table;
  {
    plat::BusyCursor busy;
    const mplot::DotPlotScores scores = mplot::dotPlot(s1, s2, o);
    const std::string version = w.mainWindow ? w.mainWindow->versionText() : std::string();
    table = mplot::dotPlotTable(scores, version, a.title, b.title);
  }
  // Unless the user named a file, the table goes to a file of its own in a private folder,
  // kept with the plotter that shows it.
  std::string path = dlg.outputFile;
  std::shared_ptr<plat::PrivateTempFile> temp;
  if (path.empty()) {
    temp = std::make_shared<plat::PrivateTempFile>(w.tempDir, "~dot.tmp");
    if (!temp->ok() || !temp->write(table))
      return plat::showMessage("The file " + (temp->ok() ? temp->path() : std::string("~dot.tmp")) +
                               " could not be written");
    path = temp->path();
  } else {
    std::string reason;
    if (!plat::writeFileAtomic(path, table, reason))
      return plat::showMessage("The file " + path + " could not be written" + (reason.empty() ? "" : ": " + reason));
  }

  auto* plot = new TdPlotForm(nullptr, chartHost(w.mainWindow));
  plot->setWindowTitle("Dot plot pairwise sequence comparison");
  plot->colourMode = false;
  plot->documentFile = w.doc.fileName;
  // The empty lambda exists for its capture: the connection holds a copy of temp, so the file
  // object outlives this method and is released once the plotter is gone.
  if (temp) QObject::connect(plot, &QObject::destroyed, [temp] {});
  plot->ReadDataTable(path);
}
