// The contig window's positional nucleotide summary: the selected rows' counts per
// column, shown in a text window.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/alignmainwindow.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/tempfile.h"
#include "rna/ntsummary.h"

#include <QDir>

void TcontigAlignForm::PositionalNucleotideNumericalSummary1Click(QObject*) {
  bool any = false;
  for (int i = 0; i < doc.rowCount(); ++i) any |= doc.row(i).titleSelected;
  if (!any) SelectAll1Click(this);
  plat::BusyCursor busy;
  std::vector<std::string_view> rows;
  for (int i = 0; i < doc.rowCount(); ++i)
    if (doc.row(i).titleSelected) rows.push_back(doc.row(i).seqData.sequence.view());
  // Typed bases are stored in another form; they count as the bases they are.
  const std::string text = rna::contigNtSummary(fileName, rna::nucleotideCounts(rows, doc.longestRow, contig::plainChar));
  // A private folder of its own, removed once the window has read the file.
  plat::PrivateTempFile file(mainWindow ? mainWindow->tempFolder() : QDir::tempPath().toStdString(), "~out.tmp");
  if (!file.write(text)) throw plat::Error("Cannot create a temporary file for the summary");
  if (mainWindow) mainWindow->showReportFile("Nucleotide numerical information summary " + fileName, file.path());
}
