/*
 * Keeps the rows of a document that has no window: they are added, selected, deleted and freed
 * here, all held in doc, for which the object also acts as host. Selection comes in two kinds,
 * whole rows through the selected flag and a residue range in a row's data. Closing frees the rows
 * and sets closed, but FormClose during loading only clears the loading flag and leaves the rows.
 */
#include "contigimport/workdocument.h"

#include "contigimport/aceparser.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/stringlist.h"
#include "settings/prefkeys.h"

#include <QLocale>

#include <algorithm>
#include <fstream>

TAlignForm2::TAlignForm2(WorkMainWindow* main) : mainWindow(main) {
  doc.setHost(this);
  plat::guardOperation("setup of Alignment form", [&] {
    programDir = mainWindow ? mainWindow->programFolder() : plat::programFolder();
    // The separator is the character behind the 8: "8,345" yields a comma. programDir is set
    // before, as LoadSimilarityMatrix builds its path from it.
    const QString n = QLocale::system().toString(8.345, 'f', 3);
    decimalSeparator = n.size() > 1 ? char(n.at(1).toLatin1()) : '.';
    LoadSimilarityMatrix();
  });
}

// doc is destroyed only after this body, when this class's part of the host is gone; unhooking it
// here leaves it no pointer to call back through.
TAlignForm2::~TAlignForm2() { doc.setHost(nullptr); }

TAlignForm2::AddStatus TAlignForm2::AddSequence(std::string title, std::string alignedText, std::string typeText,
                                                int32_t residueClass, docs::HeaderTexts headers, bool,
                                                bool markChanged) {
  if (rowCount() >= kMaxRows) return AddStatus::Full;
  seqStruct& s = doc.addSequence(std::move(title), docs::SharedText(std::move(alignedText)), std::move(typeText),
                                 residueClass, std::move(headers), false);
  s.changed = markChanged;
  s.data.inColor = false;
  return AddStatus::Added;
}

void TAlignForm2::SelectSequence(int r) { row(r).selected = true; }
void TAlignForm2::UnselectSequence(int r) { row(r).selected = false; }

void TAlignForm2::SelectAll1Click() {
  for (int i = 0; i < rowCount(); ++i) SelectSequence(i);
}

void TAlignForm2::UnselectAll1Click() {
  for (int i = 0; i < rowCount(); ++i) UnselectSequence(i);
}

void TAlignForm2::SetResidueSelection(int r, int first, int last, int scroll, bool) {
  seqData& d = row(r).data;
  // first and last count from 0 in the view, the stored ranges from 1 with both ends included:
  // first 4, last 6 and scroll 10 give 15..17 in the row and 5..7 in the view.
  d.selStart = scroll + first + 1;
  d.selEnd = scroll + last + 1;
  d.selViewStart = d.hitViewStart = first + 1;
  d.selViewEnd = d.hitViewEnd = last + 1;
  d.selScroll = scroll;
  d.hasSelection = true;
}

void TAlignForm2::ClearResidueSelection() {
  for (auto& s : doc.seqs) {
    if (!s->data.hasSelection) continue;
    s->data.hasSelection = false;
    s->data.selStart = s->data.selEnd = s->data.selViewStart = s->data.selViewEnd = 0;
  }
}

void TAlignForm2::UpdateAlignmentLength() { doc.updateAlignmentLength(); }

void TAlignForm2::DeleteSequences1Click() {
  const size_t before = doc.seqs.size();
  // Unselected rows keep their order and come first; the selected ones are destroyed.
  auto keep = std::stable_partition(doc.seqs.begin(), doc.seqs.end(), [](const auto& s) { return !s->selected; });
  doc.seqs.erase(keep, doc.seqs.end());
  if (doc.seqs.size() != before) UpdateAlignmentLength();
}

void TAlignForm2::freeRows() {
  doc.seqs.clear();
  doc.alignLength = 0;
}

bool TAlignForm2::FormClose() {
  if (doc.loading) {
    doc.loading = false;
    plat::showMessage("Loading terminated by user");
    return false;
  }
  freeRows();
  closed = true;
  return true;
}

void TAlignForm2::processMessages() { plat::processMessages(); }

void TAlignForm2::closeWindow() {
  freeRows();
  closed = true;
}

void TAlignForm2::LoadSimilarityMatrix() {
  plat::IniFile ini("Velmora.ini");
  const std::string name = settings::readSimilarityMatrixName(ini);
  idSimCutOff = ini.readInteger("View Default", "Id/Sim CutOff", 50);
  // Index 26 stands for characters that get no index from the table's header line. The defaults
  // come first, so an early return below leaves an all-zero table and no old values.
  residueIndex.fill(26);
  for (auto& r : similarityMatrix) r.fill(0);
  // The setting names a file of the tables folder, never a path elsewhere.
  const std::string path = settings::similarityMatrixFile(plat::joinPath(programDir, "tables"), name);
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> lines = plat::splitLines(text);
  size_t i = 0;
  while (i < lines.size() && !lines[i].empty() && lines[i][0] == '#') ++i;
  if (i >= lines.size()) return;
  int letter = 0;
  // Indexes follow the order of the header letters, not the alphabet: A R N gives A 0, R 1, N 2,
  // and lower case shares them.
  for (char c : lines[i]) {
    if (c >= 'A' && c <= 'Z') {
      residueIndex[size_t(c)] = uint8_t(letter);
      residueIndex[size_t(c + 32)] = uint8_t(letter);
      ++letter;
    }
  }
  int r = 0;
  for (++i; i < lines.size() && r < 27; ++i, ++r) {
    const std::string& l = lines[i];
    std::string run;
    int c = 0;
    for (char ch : l) {
      if ((ch >= '0' && ch <= '9') || ch == '-') {
        run += ch;
      } else {
        // A blank or tab closes a number; another character, such as the row's letter, discards
        // the run. c moves on even when the conversion fails, so later numbers keep their columns.
        if ((ch == ' ' || ch == '\t') && !run.empty() && run != "-") {
          int32_t v = 0;
          if (c < 27 && ace::toInt32(run, v)) similarityMatrix[size_t(r)][size_t(c)] = v;
          ++c;
        }
        run.clear();
      }
    }
  }
}
