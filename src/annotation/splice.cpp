#include "annotation/splice.h"

#include "analysis/translation.h"

#include <algorithm>

namespace annotation {

namespace {

// The joined pieces into `out` (its memory kept from call to call).
void spliceInto(std::string_view text, const std::vector<docs::annotationStruct>& features, int key,
                std::string& out) {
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
  auto piece = [&](const docs::annotationStruct* f) {
    const long from = std::max<long>(f->alignStart, 1);
    const long to = std::min<long>(f->alignEnd, L);
    return f->alignEnd < f->alignStart || from > to ? std::string_view()
                                                    : text.substr(size_t(from - 1), size_t(to - from + 1));
  };
  size_t total = 0;
  for (const auto* f : list) total += piece(f).size();
  out.clear();
  out.reserve(total);  // one allocation: rows of megabases otherwise grow by copies
  for (const auto* f : list) out.append(piece(f));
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
  std::string out;
  spliceInto(text, features, key, out);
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
  std::string joined;
  for (int i = 0; i < source.seqCount(); ++i) {
    const docs::seqStruct& s = source[i];
    if (s.data.residueClass != docs::ClassNucleotide) continue;
    spliceInto(s.data.residues.view(), s.annotations, key, joined);
    docs::seqStruct& r = out.addSequence(s.title, docs::SharedText(analysis::translateText(table, joined, 1, false)),
                                         "Protein", docs::ClassProtein, headersOf(s));
    r.lengthAtLoad = int32_t(joined.size());  // as the spliced record it stands for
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
