// The work document's sequence commands: strands, case, degapping, column removal,
// consensus, searches and the sequence clipboard.
#include "contigimport/workdocument.h"

#include "documents/genbank.h"
#include "documents/projectfile.h"
#include "documents/textformats.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"

#include <QString>

#include <algorithm>
#include <array>

namespace {

bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

char complementOf(char c, bool rna) {
  switch (c) {
    case 'A': return rna ? 'U' : 'T';
    case 'a': return rna ? 'u' : 't';
    case 'C': return 'G';
    case 'c': return 'g';
    case 'G': return 'C';
    case 'g': return 'c';
    case 'T': return 'A';
    case 't': return 'a';
    case 'U': return 'A';
    case 'u': return 'a';
    case 'R': return 'Y';
    case 'r': return 'y';
    case 'Y': return 'R';
    case 'y': return 'r';
    default: return c;  // every other character, printable or not, stays
  }
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Locale-aware case of an 8-bit text (its letters beyond ASCII included).
std::string caseOf(const std::string& s, bool upper) {
  const QString q = QString::fromLatin1(s.data(), qsizetype(s.size()));
  const QByteArray b = (upper ? q.toUpper() : q.toLower()).toLatin1();
  // Some letters grow on conversion, as the German sharp s becomes SS. A text that would change
  // its length is returned unchanged as a whole, because residues must keep their columns.
  if (size_t(b.size()) != s.size()) return s;
  return std::string(b.constData(), size_t(b.size()));
}

std::string upperText(std::string s) {
  for (char& c : s) c = upperAscii(c);
  return s;
}

}  // namespace

// The indexes ascend and are a snapshot, valid until rows are removed or reordered.
// searchDialogFind relies on the order to take front() as the topmost selected row.
std::vector<int> TAlignForm2::selectedRows() const {
  std::vector<int> v;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].selected) v.push_back(i);
  return v;
}

// Only the exact text "Protein" is passed over, and any type other than "RNA" pairs A with T. With
// reverse set, AACG becomes CGTT in a DNA row and CGUU in an RNA row.
void TAlignForm2::complementRows(bool reverse) {
  for (int i : selectedRows()) {
    seqStruct& s = row(i);
    if (s.typeText == "Protein") continue;
    const bool rna = s.typeText == "RNA";
    std::string& t = s.data.residues.edit();
    if (reverse) std::reverse(t.begin(), t.end());
    for (char& c : t) c = complementOf(c, rna);
  }
}

void TAlignForm2::ReverseComplement1Click() { complementRows(true); }
void TAlignForm2::Complement1Click() { complementRows(false); }

void TAlignForm2::Reverse1Click() {
  for (int i : selectedRows()) {
    std::string& t = row(i).data.residues.edit();
    std::reverse(t.begin(), t.end());
  }
}

// A selected row loses the characters from its whole text, and its residue range is left alone; an
// unselected row loses them only inside its range. The range's end moves back by the number
// removed: AC--GT with 2..5 becomes ACGT with 2..3.
template <class Drop>
void TAlignForm2::removeCharacters(Drop drop) {
  for (auto& sp : doc.seqs) {
    seqStruct& s = *sp;
    if (s.selected) {
      std::string& t = s.data.residues.edit();
      t.erase(std::remove_if(t.begin(), t.end(), drop), t.end());
    } else if (s.data.hasSelection) {
      std::string& t = s.data.residues.edit();
      // Turns a range counted from 1 with its last residue included into a half-open one counted
      // from 0. Both ends are raised before the cast to size_t, where a negative number would turn
      // huge.
      const size_t b = size_t(std::max(s.data.selStart, 1)) - 1;
      const size_t e = std::min(size_t(std::max(s.data.selEnd, 0)), t.size());
      if (b >= e) continue;
      const auto cut = std::remove_if(t.begin() + long(b), t.begin() + long(e), drop);
      const long removed = (t.begin() + long(e)) - cut;
      t.erase(cut, t.begin() + long(e));
      s.data.selEnd -= int32_t(removed);
    }
  }
  UpdateAlignmentLength();
}

void TAlignForm2::Degap1Click() { removeCharacters(isGap); }
void TAlignForm2::Removenumbers1Click() { removeCharacters([](char c) { return c >= '0' && c <= '9'; }); }

// Works on rows of residueClass 1 only. The type follows just when it was exactly "DNA", so a row
// with another type text keeps it while its T still turns into U.
void TAlignForm2::DNARNA1Click() {
  for (int i : selectedRows()) {
    seqStruct& s = row(i);
    if (s.data.residueClass != 1) continue;
    for (char& c : s.data.residues.edit()) c = c == 'T' ? 'U' : c == 't' ? 'u' : c;
    if (s.typeText == "DNA") s.typeText = "RNA";
  }
}

void TAlignForm2::RNADNA1Click() {
  for (int i : selectedRows()) {
    seqStruct& s = row(i);
    if (s.data.residueClass != 1) continue;
    for (char& c : s.data.residues.edit()) c = c == 'U' ? 'T' : c == 'u' ? 't' : c;
    if (s.typeText == "RNA") s.typeText = "DNA";
  }
}

// The two steps are independent, so a selected row with a residue range goes through both. caseOf
// also converts Latin-1 letters beyond ASCII, the range loop just a to z.
void TAlignForm2::UPPERCASE1Click() {
  for (auto& sp : doc.seqs) {
    seqStruct& s = *sp;
    if (s.selected) s.data.residues = caseOf(s.data.residues.str(), true);
    if (s.data.hasSelection) {
      std::string& t = s.data.residues.edit();
      for (long k = std::max(s.data.selStart, 1) - 1; k < std::min<long>(s.data.selEnd, long(t.size())); ++k)
        t[size_t(k)] = upperAscii(t[size_t(k)]);
    }
  }
}

void TAlignForm2::lowercase1Click() {
  for (auto& sp : doc.seqs) {
    seqStruct& s = *sp;
    if (s.selected) s.data.residues = caseOf(s.data.residues.str(), false);
    if (s.data.hasSelection) {
      std::string& t = s.data.residues.edit();
      for (long k = std::max(s.data.selStart, 1) - 1; k < std::min<long>(s.data.selEnd, long(t.size())); ++k)
        t[size_t(k)] = lowerAscii(t[size_t(k)]);
    }
  }
}

namespace {

// Removes the columns keep() refuses from every row.
template <class Keep>
void removeColumns(docs::AlignDocument& doc, Keep keep) {
  std::vector<char> kept(size_t(doc.alignLength), 1);
  // All columns are judged before any row is cut, since keep reads the same rows and would see
  // shifted columns otherwise.
  for (int c = 0; c < doc.alignLength; ++c) kept[size_t(c)] = keep(size_t(c));
  for (auto& sp : doc.seqs) {
    const std::string_view v = sp->data.residues.view();
    std::string out;
    out.reserve(v.size());
    for (size_t c = 0; c < v.size(); ++c)
      if (c >= kept.size() || kept[c]) out += v[c];
    if (out.size() != v.size()) sp->data.residues = std::move(out);
  }
}

}  // namespace

// Drops the columns where no row has a residue; a row that has already ended counts as a gap. From
// A-C- and G-T the second and fourth columns go, leaving AC and GT. Row selection plays no part,
// since all rows must lose the same columns to stay aligned.
void TAlignForm2::MinimizeAlignment1Click() {
  removeColumns(doc, [&](size_t c) {
    for (const auto& sp : doc.seqs) {
      const std::string_view v = sp->data.residues.view();
      if (c < v.size() && !isGap(v[c])) return true;
    }
    return false;
  });
  UpdateAlignmentLength();
}

// The stricter counterpart of MinimizeAlignment1Click: a single gap, or a single row that has
// ended, is enough to drop the column. AC-T and ACG shrink to AC and AC.
void TAlignForm2::Stipcolumnscontaininggaps1Click() {
  removeColumns(doc, [&](size_t c) {
    for (const auto& sp : doc.seqs) {
      const std::string_view v = sp->data.residues.view();
      if (c >= v.size() || isGap(v[c])) return false;
    }
    return true;
  });
  UpdateAlignmentLength();
}

void TAlignForm2::CreateConsensusSequence1Click() {
  if (rowCount() == 0) return;
  plat::IniFile ini("Velmora.ini");
  const int threshold = ini.readInteger("Consensus Sequence", "threshhold", 40);
  const std::string nc = ini.readString("Consensus Sequence", "non consensus character", " ");
  const char nonConsensus = nc.empty() ? ' ' : nc[0];
  const bool includeGaps = ini.readBool("Consensus Sequence", "include gaps", true);
  // The setting is the share that may differ: 40 gives a fraction of 0.6, so 6 of 10 rows must
  // agree. A higher setting thus asks for less agreement.
  const double fraction = (100.0 - threshold) / 100.0;
  if (selectedRows().empty()) SelectAll1Click();
  std::vector<std::string> texts;
  for (int i : selectedRows()) texts.push_back(upperText(row(i).data.residues.str()));
  const double n = double(texts.size());
  std::string consensus;
  consensus.reserve(size_t(doc.alignLength));
  for (size_t col = 0; col < size_t(doc.alignLength); ++col) {
    std::array<int, 128> count{};
    // Rows that end before this column add nothing here but still count in n, so they lower the
    // shares.
    for (const std::string& t : texts)
      if (col < t.size() && static_cast<unsigned char>(t[col]) <= 126) ++count[size_t(static_cast<unsigned char>(t[col]))];
    char candidate = nonConsensus;
    bool qualifies = false;
    for (int c = 33; c <= 126; ++c) {
      const int candCount = static_cast<unsigned char>(candidate) <= 126 ? count[size_t(static_cast<unsigned char>(candidate))] : 0;
      // Only a higher count replaces the candidate, so of equal counts the lower character code
      // wins: two A and two T give A. The candidate ends with a count no lower than any other's,
      // hence if some character reaches the fraction, it does too.
      if (count[size_t(c)] > candCount) candidate = char(c);
      if (n > 0 && count[size_t(c)] / n >= fraction) qualifies = true;
    }
    char out = qualifies ? candidate : nonConsensus;
    if (qualifies && candidate == '-' && !includeGaps) out = nonConsensus;
    consensus += out;
  }
  // Tested before AddSequence, because without a new row the last line would mark an old row as
  // the consensus. Type and class come from the document's first row, selected or not.
  if (rowCount() >= kMaxRows) return;
  const std::string type = row(0).typeText;
  const int32_t cls = row(0).data.residueClass;
  AddSequence("Consensus", std::move(consensus), type, cls, {}, false, true);
  row(rowCount() - 1).consensusRow = true;
}

void TAlignForm2::Find1Click() { newSearch = true; }

void TAlignForm2::searchDialogFind(const FindRequest& r) {
  if (r.text.empty()) return;
  if (newSearch) {
    const auto sel = selectedRows();
    if (sel.empty()) SelectAll1Click();
    searchRow = sel.empty() ? 0 : sel.front();
    searchColumn = 1;
  }
  ClearResidueSelection();
  const std::string what = r.matchCase ? r.text : upperText(r.text);
  for (int i = std::max(searchRow, 0); i < rowCount(); ++i) {
    if (!row(i).selected) continue;
    const std::string t = r.matchCase ? row(i).data.residues.str() : upperText(row(i).data.residues.str());
    const size_t from = i == searchRow ? size_t(std::max(searchColumn, 1)) - 1 : 0;
    const size_t at = t.find(what, from);
    if (at == std::string::npos) continue;
    const int j = int(at) + 1;
    searchRow = i;
    // One past the start of the hit, not its end, so overlapping hits are found: AA in AAA is hit
    // at 1 and then at 2.
    searchColumn = j + 1;
    newSearch = false;
    SetResidueSelection(i, j - 1, j + int(what.size()) - 2, 0);
    return;
  }
  // No hit up to the last row, so the next call starts over from the first selected row.
  newSearch = true;
}

void TAlignForm2::FindinTitle1Click() { nextTitleMode = false; }
void TAlignForm2::FindinNextTitle1Click() { nextTitleMode = true; }

void TAlignForm2::nameFindFind(const FindRequest& r) {
  if (r.text.empty()) return;
  const bool down = nextTitleMode ? r.down : true;
  const std::string what = r.matchCase ? r.text : upperText(r.text);
  auto matches = [&](const std::string& title) {
    const std::string t = r.matchCase ? title : upperText(title);
    // Later occurrences are tried when one fails the whole-word test, which accepts only blanks
    // and the title's ends as borders: for cat in "cat1 cat" the first fails and the second
    // passes.
    for (size_t at = t.find(what); at != std::string::npos; at = t.find(what, at + 1)) {
      if (!r.wholeWord) return true;
      const size_t e = at + what.size();
      if ((at == 0 || t[at - 1] == ' ') && (e == t.size() || t[e] == ' ')) return true;
    }
    return false;
  };
  const int n = rowCount();
  int start = 0;
  if (!nextTitleMode) {
    UnselectAll1Click();
  } else {
    // Both directions start from the selected row with the highest index. Downwards the search
    // wraps to row 0 behind the last row; upwards it stays at row 0 once there. Without rows,
    // start is 0 or -1 and the loop does not run.
    int last = -1;
    for (int i = 0; i < n; ++i)
      if (row(i).selected) last = i;
    if (down) start = (last < 0 || last == n - 1) ? 0 : last + 1;
    else start = last < 0 ? n - 1 : last == 0 ? 0 : last - 1;
  }
  bool found = false;
  for (int i = start; down ? i < n : i >= 0; i += down ? 1 : -1) {
    if (!matches(row(i).title)) continue;
    found = true;
    if (nextTitleMode) {
      // The old selection is given up only on a hit, so a failed search keeps the place to go on
      // from.
      UnselectAll1Click();
      SelectSequence(i);
      break;
    }
    SelectSequence(i);
  }
  if (!found) plat::showMessage(nextTitleMode ? "No more occurrences found in titles" : "No occurrences found in titles");
}

void TAlignForm2::CopySequences1Click() {
  const auto sel = selectedRows();
  if (sel.empty()) return;
  if (sel.size() > 1000) {
    plat::showMessage("There are more than 1000 sequences selected.\nThe sequences will be copied, but Fasta-formatted\n"
                      "sequences will not be copied to the clipboard.");
  } else {
    std::string text;
    for (size_t k = 0; k < sel.size(); ++k) {
      if (k) text += '\n';
      text += ">" + row(sel[k]).title + "\n" + row(sel[k]).data.residues.str();
    }
    plat::services().setClipboardText(text);
  }
  if (!mainWindow) return;
  auto& clip = mainWindow->sequenceClipboard();
  clip.clear();
  for (int i : sel) {
    const seqStruct& s = row(i);
    SequenceClipEntry e;
    e.residueClass = s.data.residueClass;
    e.typeText = s.typeText;
    e.alignedText = s.data.residues.str();
    e.untranslatedText = s.data.savedResidues;
    e.title = s.title;
    e.headers = {s.locus, s.definition, s.accession, s.pidNid, s.dbSource, s.keywords, s.source, s.reference,
                 s.comment, s.features};
    clip.push_back(std::move(e));
  }
}

void TAlignForm2::CutSequences1Click() {
  // Copying must come first, since the deletion destroys the selected rows it reads.
  CopySequences1Click();
  DeleteSequences1Click();
}

void TAlignForm2::PasteSequences1Click() {
  if (!mainWindow || mainWindow->sequenceClipboard().empty()) return;
  const auto& clip = mainWindow->sequenceClipboard();
  const int before = rowCount();
  // p is the last selected row, or the last row of all when none is selected, which makes the
  // paste a plain append.
  int p = before - 1;
  for (int i = 0; i < before; ++i)
    if (row(i).selected) p = i;
  for (const SequenceClipEntry& e : clip) {
    if (AddSequence(e.title, e.alignedText, e.typeText, e.residueClass, e.headers, false, false) == AddStatus::Full)
      break;
    row(rowCount() - 1).data.savedResidues = e.untranslatedText;
    // The loop is left with break, not return, so that the rows pasted so far are still moved into
    // place below and the length is updated.
    if (rowCount() > kMaxRows - 1) {
      plat::showMessage("You have reached the maximum supported number of sequences: " + std::to_string(kMaxRows));
      break;
    }
  }
  // Rows A B C D with p = 1 and pasted X Y stand as A B C D X Y at this point; the rotation makes
  // A B X Y C D.
  if (p < before - 1) {
    // The pasted rows stand directly after P; the old rows behind P follow them.
    std::rotate(doc.seqs.begin() + p + 1, doc.seqs.begin() + before, doc.seqs.end());
  }
  UpdateAlignmentLength();
}

void TAlignForm2::RawText1Click() {
  plat::FileRequest req;
  req.title = "Export Raw Text";
  req.filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
  const plat::FileAnswer a = plat::dialogs().saveFile(req);
  if (a.files.empty()) return;
  WriteFormattedText(a.files.front());
}

// The commands from here to Contents1Click hand over to the main window and do nothing without
// one.
void TAlignForm2::Exit1Click() {
  if (mainWindow) mainWindow->closeMainWindow();
}
void TAlignForm2::FileOpenClick() {
  if (mainWindow) mainWindow->openFiles();
}
void TAlignForm2::OpenAs1Click() {
  if (mainWindow) mainWindow->openAsText();
}
void TAlignForm2::BatchABItoSCFtracefileconversion1Click() {
  if (mainWindow) mainWindow->batchAbiToScf();
}
void TAlignForm2::BatchExportofRawSequenceTraceData1Click() {
  if (mainWindow) mainWindow->batchExportTraceData();
}
void TAlignForm2::HelpAboutClick() {
  if (mainWindow) mainWindow->helpAbout();
}
void TAlignForm2::Contents1Click() {
  if (mainWindow) mainWindow->helpContents();
}

// ---- writers: the documents' own ----

bool TAlignForm2::WriteGenBank(const std::string& path) { return docs::writeGenBank(doc, path); }
bool TAlignForm2::WriteFasta(const std::string& path) { return docs::writeFasta(doc, path); }
bool TAlignForm2::WritePIR(const std::string& path) { return docs::writePir(doc, path); }
bool TAlignForm2::WritePhylip4(const std::string& path) { return docs::writePhylip4(doc, path); }
bool TAlignForm2::WritePhylip3(const std::string& path) { return docs::writePhylip3(doc, path); }
bool TAlignForm2::WriteProjectFile(const std::string& path) { return docs::writeProject(doc, path); }
bool TAlignForm2::WriteFormattedText(const std::string& path) {
  // A failed write leaves doc.fileName as it was.
  if (!docs::writeFormattedText(doc, path, 60, 10)) return false;
  doc.fileName = path;
  return true;
}
