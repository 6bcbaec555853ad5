#include "annotation/splice.h"

#include "analysis/translation.h"
#include "documents/formatcommon.h"
#include "platform/parallel.h"

#include <algorithm>
#include <exception>

namespace annotation {

namespace {

// The pieces features of `key` cover, in the order they are joined.
void piecesOf(std::string_view text, const std::vector<docs::annotationStruct>& features, int key,
              std::vector<std::string_view>& pieces) {
  std::vector<const docs::annotationStruct*> list;
  for (const auto& f : features) {
    if (f.keyIndex != key) continue;
    if (list.size() == kMaxSpliceFeatures) break;
    list.push_back(&f);
  }
  // An exchange sort by start: each later entry with a smaller start is exchanged with the
  // one at t in turn, which fixes the order of features that share a start column.
  for (size_t t = 0; t < list.size(); ++t)
    for (size_t j = t + 1; j < list.size(); ++j)
      if (list[j]->alignStart < list[t]->alignStart) std::swap(list[j], list[t]);
  const long L = long(text.size());
  pieces.clear();
  for (const auto* f : list) {
    const long from = std::max<long>(f->alignStart, 1);
    const long to = std::min<long>(f->alignEnd, L);
    if (!(f->alignEnd < f->alignStart || from > to)) pieces.push_back(text.substr(size_t(from - 1), size_t(to - from + 1)));
  }
}

size_t totalOf(const std::vector<std::string_view>& pieces) {
  size_t total = 0;
  for (std::string_view p : pieces) total += p.size();
  return total;
}

docs::HeaderTexts headersOf(const docs::seqStruct& s) {
  return {s.locus,    s.definition, s.accession, s.pidNid,  s.dbSource,
          s.keywords, s.source,     s.reference, s.comment, s.features};
}

}  // namespace

bool anyProtein(const docs::AlignDocument& source) {
  for (int i = 0; i < source.seqCount(); ++i)
    if (source[i].data.residueClass == docs::ClassProtein) return true;
  return false;
}

std::string spliceFeatures(std::string_view text, const std::vector<docs::annotationStruct>& features, int key) {
  std::vector<std::string_view> pieces;
  piecesOf(text, features, key, pieces);
  std::string out;
  out.reserve(totalOf(pieces));  // one allocation: rows of megabases otherwise grow by copies
  for (std::string_view p : pieces) out.append(p);
  return out;
}

SpliceRefusal buildSplicedDocument(const docs::AlignDocument& source, int key, docs::AlignDocument& out) {
  if (anyProtein(source)) return SpliceRefusal::ProteinPresent;
  for (int i = 0; i < source.seqCount(); ++i) {
    const docs::seqStruct& s = source[i];
    if (s.data.residueClass != docs::ClassNucleotide) continue;
    out.addSequence(s.title, docs::SharedText(spliceFeatures(s.data.residues.view(), s.annotations, key)), "DNA",
                    docs::ClassNucleotide, headersOf(s));
  }
  out.updateAlignmentLength();
  return SpliceRefusal::None;
}

SpliceRefusal buildTranslatedDocument(const docs::AlignDocument& source, int key, const analysis::CodonTable& table,
                                      docs::AlignDocument& out) {
  if (anyProtein(source)) return SpliceRefusal::ProteinPresent;
  // Every protein's length is known from its pieces: all go into one block, each record's
  // codons read straight from its pieces (no joined copy), records side by side in parts.
  struct Job {
    std::vector<std::string_view> pieces;
    size_t offset = 0;
  };
  std::vector<Job> jobs;
  std::vector<int> rows;
  size_t proteins = 0, bases = 0;
  for (int i = 0; i < source.seqCount(); ++i) {
    const docs::seqStruct& s = source[i];
    if (s.data.residueClass != docs::ClassNucleotide) continue;
    Job& j = jobs.emplace_back();
    piecesOf(s.data.residues.view(), s.annotations, key, j.pieces);
    j.offset = proteins;
    const size_t joined = totalOf(j.pieces);
    proteins += joined / 3;
    bases += joined;
    rows.push_back(i);
  }
  docs::TextBlock block(proteins);
  // Parts of about equal bases, each a run of records.
  const size_t parts = std::min(jobs.size(), docs::fmt::partCount(bases));
  std::vector<size_t> from{0};
  for (size_t k = 0, sum = 0; k < jobs.size() && from.size() < parts; ++k) {
    sum += totalOf(jobs[k].pieces);
    if (sum * parts >= bases * from.size()) from.push_back(k + 1);
  }
  from.push_back(jobs.size());
  char* base = block.base();
  for (const std::exception_ptr& f : plat::runParts(from.size() - 1, [&](size_t p) {
         for (size_t k = from[p]; k < from[p + 1]; ++k) analysis::translateJoined(table, jobs[k].pieces, base + jobs[k].offset);
       }))
    if (f) std::rethrow_exception(f);
  // Added once their letters are in place: adding may let the window paint.
  for (size_t k = 0; k < jobs.size(); ++k) {
    const docs::seqStruct& s = source[rows[k]];
    const size_t joined = totalOf(jobs[k].pieces);
    docs::seqStruct& r = out.addSequence(s.title, block.slice(jobs[k].offset, joined / 3), "Protein",
                                         docs::ClassProtein, headersOf(s));
    r.lengthAtLoad = int32_t(joined);  // as the spliced record it stands for
  }
  out.updateAlignmentLength();
  return SpliceRefusal::None;
}

void translateDocument(docs::AlignDocument& doc, const analysis::CodonTable& table, bool ignoreGaps) {
  std::vector<analysis::TranslationInput> in(size_t(doc.seqCount()));
  for (int i = 0; i < doc.seqCount(); ++i) {
    auto& r = in[size_t(i)];
    r.residues = doc[i].data.residues.view();
    r.residueClass = doc[i].data.residueClass;
    r.selected = true;
  }
  analysis::TranslationArgs args;
  args.ignoreGaps = ignoreGaps;
  for (auto& c : analysis::runTranslation(table, in, args)) {
    if (!c.textChanged) continue;
    docs::seqStruct& s = doc[c.index];
    s.data.residues = docs::SharedText(std::move(c.residues));
    s.data.residueClass = c.residueClass;
    s.typeText = c.typeText;
  }
  doc.updateAlignmentLength();
}

}  // namespace annotation
