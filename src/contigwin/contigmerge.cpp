/*
 * Brings sequences from another file into a contig document and lines them up with the rows
 * already there. importFile reads into a scratch document and appendRecords turns its records into
 * contig rows at the end of the table. mergeOnReference then takes one reference row from each
 * group, opens gap columns in both groups so that the references agree, and pads the rows to one
 * length. The index firstNew separates old rows from imported ones throughout, and a cancelled
 * merge removes everything from it on.
 */
#include "contigwin/contigmerge.h"

#include "documents/aligndocument.h"
#include "documents/import.h"
#include "documents/merge.h"
#include "platform/dialogs.h"

#include <algorithm>

namespace contigmerge {

using contig::kNoQuality;
using contig::SharedText;

// The text keeps its gaps while track and consensus hold only its bases: "AC-*G" has five columns
// and the track "ACNG".
std::unique_ptr<contig::seqStruct> rowFromText(const std::string& title, const std::string& text) {
  auto r = std::make_unique<contig::seqStruct>();
  r->title = title;
  r->seqData.sequence = SharedText(text);
  std::string bases;
  bases.reserve(text.size());
  // One track entry per base of the text; a '*' or '^' there (a mask or consensus line)
  // would read as a pad in the track, so it stands as 'N'.
  for (char c : text)
    if (!contig::isGapChar(c)) bases.push_back(contig::isTrackPad(c) ? 'N' : contig::plainChar(c));
  r->editTrack = SharedText(bases);
  r->assemblyConsensus = SharedText(bases);
  r->columnQualities = contig::qualityArray(text.size(), kNoQuality);
  r->trackQualities = contig::qualityArray(bases.size(), kNoQuality);
  r->baseQualities = contig::qualityArray(bases.size(), kNoQuality);
  r->typeName = "DNA";
  r->seqType = 1;
  r->seqData.type = 1;
  return r;
}

int appendRecords(ContigDocument& doc, const docs::AlignDocument& src) {
  int added = 0;
  for (const auto& s : src.seqs) {
    auto r = rowFromText(s->title, std::string(s->data.residues.view()));
    if (!s->typeText.empty()) r->typeName = s->typeText;
    r->annotations = s->annotations;
    // A refused row ends the import; the rows added before it stay and are counted in the result.
    if (!doc.addRow(std::move(r), true)) break;
    ++added;
  }
  return added;
}

int importFile(ContigDocument& doc, const std::string& path) {
  docs::AlignDocument scratch;
  docs::importFile(scratch, path);
  return appendRecords(doc, scratch);
}

void insertGapColumns(contig::seqStruct& row, const std::vector<int32_t>& columns) {
  if (columns.empty()) return;
  size_t reached = 0;
  std::string text = docs::withGapColumns(row.seqData.sequence.view(), columns, '-', &reached);
  // Element 0 of the quality array holds no column: the columns are the rest, filled to the
  // old text's length first so the map lands where it does in the text.
  if (row.isContigRow()) {
    std::string q(row.columnQualities.view());
    if (q.empty()) q.push_back(char(0));
    q.resize(row.seqData.sequence.size() + 1, char(kNoQuality));
    // Element 0 is set aside while the columns are mapped and put back in front, so the quality of
    // column c stays at index c.
    const std::string shifted =
        docs::withGapColumns(std::string_view(q).substr(1), columns, char(kNoQuality), nullptr);
    row.columnQualities = SharedText(q.substr(0, 1) + shifted);
  }
  if (!row.isConsensus) docs::shiftFeaturesForGapColumns(row.annotations, columns, reached);
  // The text is replaced last, because the quality array above is first sized to the old text.
  row.seqData.sequence = SharedText(std::move(text));
}

void removeRowsFrom(ContigDocument& doc, int first) {
  std::vector<int> gone;
  // A negative first removes every row.
  for (int i = doc.rowCount() - 1; i >= std::max(first, 0); --i) gone.push_back(i);
  if (gone.empty()) return;
  doc.deleteRows(gone);
  doc.updateAlignmentLength();
  doc.showSequenceCount();
}

namespace {

// Pads a row's text (and its qualities) with '-' to `length` columns.
void padRow(contig::seqStruct& r, size_t length) {
  const size_t n = r.seqData.sequence.size();
  if (n >= length) return;
  r.seqData.sequence.edit().append(length - n, '-');
  if (r.isContigRow()) {
    std::string q(r.columnQualities.view());
    if (q.empty()) q.push_back(char(0));
    // One element more than the columns: padding 7 columns to 10 leaves 11 elements, the new ones
    // without quality.
    q.resize(length + 1, char(kNoQuality));
    r.columnQualities = SharedText(std::move(q));
  }
}

}  // namespace

bool mergeOnReference(ContigDocument& doc, int oldRef, int newRef, bool cancelled, int firstNew) {
  const int count = doc.rowCount();
  // Reference rows outside their own group count as a cancel, so the imported rows are removed
  // without a question.
  if (oldRef < 0 || oldRef >= firstNew || newRef < firstNew || newRef >= count) cancelled = true;
  bool identical = false;
  if (!cancelled) {
    identical = docs::sameReference(doc.row(oldRef).seqData.sequence.view(), doc.row(newRef).seqData.sequence.view());
    if (!identical &&
        plat::messageBox("Warning, the two selected sequences are not identical.\nWould you like to use them anyway?",
                         "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      cancelled = true;
  }
  if (cancelled) {
    removeRowsFrom(doc, firstNew);
    return false;
  }
  // One column map from the two references; each row is then rebuilt once.
  const docs::ReferenceWalk w =
      docs::walkReferences(doc.row(oldRef).seqData.sequence.view(), doc.row(newRef).seqData.sequence.view());
  for (int i = 0; i < count; ++i) insertGapColumns(doc.row(i), i < firstNew ? w.intoCurrent : w.intoImported);
  // The duplicate reference goes only after the gap columns are in, since the loop above picks
  // each row's map by its index.
  if (identical && doc.row(oldRef).title == doc.row(newRef).title) doc.deleteRows({newRef});
  doc.updateAlignmentLength();
  // Consensus rows are not padded here; UpdateConsensusRange below runs over the full length.
  for (int i = 0; i < doc.rowCount(); ++i)
    if (!doc.row(i).isConsensus) padRow(doc.row(i), size_t(doc.longestRow));
  doc.updateAlignmentLength();
  doc.UpdateConsensusRange(1, doc.longestRow);
  doc.UpdateSummaryRows(0, doc.rowCount() - 1);
  doc.modified = true;
  return true;
}

}  // namespace contigmerge
