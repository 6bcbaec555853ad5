#include "rna/covariation.h"

#include "platform/largepages.h"
#include "rna/mioutputs.h"
#include "rna/mutualinfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

namespace rna {

// ---- Preparation ----------------------------------------------------------------------

RnaPrep::RnaPrep(const PrepInput& in) : P(int(in.seqs.size())) {
  for (std::string_view s : in.seqs) L = std::max(L, int(s.size()));
  data_.reserve(size_t(L) * size_t(P));
  plat::adviseLargePages(data_.data(), data_.capacity());
  data_.assign(size_t(L) * size_t(P), '~');
  // Turned column-major in blocks of 64 sequences, so each write fills a run of bytes.
  for (int k0 = 0; k0 < P; k0 += 64) {
    const int k1 = std::min(P, k0 + 64);
    for (int c = 0; c < L; ++c) {
      char* out = data_.data() + size_t(c) * size_t(P);
      for (int k = k0; k < k1; ++k) {
        const std::string_view s = in.seqs[size_t(k)];
        if (size_t(c) < s.size()) out[k] = normaliseResidue(s[size_t(c)]);
      }
    }
  }
  inMask = columnFlags(in.seqMask ? &*in.seqMask : nullptr, L);
  numbered = columnFlags(in.numberingMask ? &*in.numberingMask : nullptr, L);
}

std::vector<int> RnaPrep::numbers(bool alignmentNumbering) const { return positionNumbers(numbered, alignmentNumbering); }

const char* const kCommaTableWarning =
    "Oops! Your machine is set to use a comma for a decimal separator.\nThis will mess up a comma delimited "
    "file.\nBetter save as a tab-delimted file or change your Windows Regional Settings to use a period for a "
    "decimal separator.\nSorry about that.";

// ---- Output files ---------------------------------------------------------------------

void Out::flush() {
  if (file && !text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size()) failed = true;
  if (file) text.clear();
}

OutputFiles::~OutputFiles() { discard(); }

void OutputFiles::discard() {
  for (size_t i = 0; i < outs_.size(); ++i)
    if (outs_[i].file) {
      std::fclose(outs_[i].file);
      outs_[i].file = nullptr;
      std::remove(parts_[i].c_str());
    }
}

std::string OutputFiles::open(const std::vector<std::string>& paths) {
  discard();
  paths_ = paths;
  parts_.assign(paths.size(), {});
  outs_.assign(paths.size(), {});
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty()) continue;
    outs_[i].file = createBeside(paths[i], parts_[i]);
    if (!outs_[i].file) {
      discard();
      return paths[i];
    }
  }
  return {};
}

std::string OutputFiles::finish() {
  std::string bad;
  for (size_t i = 0; i < outs_.size(); ++i) {
    Out& o = outs_[i];
    if (!o.file) continue;
    o.flush();
    const bool closed = std::fclose(o.file) == 0;
    o.file = nullptr;
    if (o.failed || !closed || std::rename(parts_[i].c_str(), paths_[i].c_str()) != 0) {
      std::remove(parts_[i].c_str());
      if (bad.empty()) bad = paths_[i];
    }
  }
  return bad;
}

// ---- Covariation ----------------------------------------------------------------------

namespace {
bool boolValue(const std::map<std::string, std::string>& v, const char* key, bool def) {
  const auto it = v.find(key);
  if (it == v.end()) return def;
  return it->second == "1" || it->second == "-1" || it->second == "true";
}
}  // namespace

CovSettings covSettingsFromValues(const std::map<std::string, std::string>& v) {
  CovSettings s;
  s.list = boolValue(v, "List", true);
  s.showNucleotides = boolValue(v, "Show Nucleotides", true);
  s.table = boolValue(v, "Table", false);
  s.tableAlignmentNumbering = boolValue(v, "Alignment Numbering", true);
  s.showInvariant = boolValue(v, "Show Invariant", false);
  s.listAlignmentNumbering = boolValue(v, "List Alignment Numbering", true);
  s.mac = boolValue(v, "Macintosh File Format", false);
  return s;
}

struct Covariation::Index {
  std::unordered_multimap<size_t, int> groups;  // hash of the class vector -> group
};

Covariation::Covariation(const RnaPrep& prep)
    : prep_(prep),
      scratch_(size_t(prep.P)),
      other_(size_t(prep.P)),
      group_(size_t(prep.L), -1),
      invariant_(size_t(prep.L), 0),
      index_(std::make_shared<Index>()) {
  index_->groups.reserve(size_t(prep.L));
}

int Covariation::classVector(int c, uint8_t* out) const {
  const std::string_view col = prep_.column(c);
  // Labels by first occurrence; a byte has 256 values, so a label fits a byte.
  std::array<int16_t, 256> label;
  label.fill(-1);
  int next = 0;
  for (size_t k = 0; k < col.size(); ++k) {
    int16_t& l = label[static_cast<unsigned char>(col[k])];
    if (l < 0) l = int16_t(next++);
    out[k] = uint8_t(l);
  }
  return next;
}

void Covariation::computeColumn(int c) {
  if (c < 0 || c >= prep_.L || !prep_.inMask[size_t(c)] || group_[size_t(c)] >= 0) return;
  const int classes = classVector(c, scratch_.data());
  invariant_[size_t(c)] = classes <= 1;
  const std::string_view key(reinterpret_cast<const char*>(scratch_.data()), scratch_.size());
  const size_t hash = std::hash<std::string_view>{}(key);
  int group = -1;
  for (auto [it, end] = index_->groups.equal_range(hash); it != end && group < 0; ++it) {
    classVector(members_[size_t(it->second)].front(), other_.data());
    if (other_ == scratch_) group = it->second;
  }
  if (group < 0) {
    group = int(members_.size());
    members_.emplace_back();
    index_->groups.emplace(hash, group);
  }
  group_[size_t(c)] = group;
  members_[size_t(group)].push_back(c);
}

std::vector<int> Covariation::partners(int c) const {
  std::vector<int> out;
  if (!hasPattern(c) || invariant(c)) return out;
  for (int u : members_[size_t(group_[size_t(c)])])
    if (u != c) out.push_back(u);
  return out;
}

const char* const kPairsVerdict = "All potential Watson Crick or G-U pairs";
const char* const kViolationsVerdict = "Watson-Crick and/or G-U violations";

namespace {

// Which residue of the other column each residue may face; anything else is not judged.
struct PairTable {
  std::array<std::array<bool, 256>, 256> bad{};
  PairTable() {
    auto only = [this](char x, const char* partners) {
      for (int y = 0; y < 256; ++y) bad[uint8_t(x)][size_t(y)] = true;
      for (const char* p = partners; *p; ++p) bad[uint8_t(x)][uint8_t(*p)] = false;
    };
    only('A', "TU~");
    only('T', "AG~");
    only('U', "AG~");
    only('G', "CTU~");
    only('C', "G~");
  }
};

}  // namespace

bool watsonCrickOrGU(std::string_view m, std::string_view u) {
  // Long columns of many pairs: a table look-up per residue instead of a branchy switch.
  static const PairTable t;
  const size_t n = std::min(m.size(), u.size());
  for (size_t k = 0; k < n; ++k)
    if (t.bad[uint8_t(m[k])][uint8_t(u[k])]) return false;
  return true;
}

namespace {

std::string maskLine(const RnaHeader& h, const char* none, const char* label) {
  return h.hasSeqMask ? label + h.seqMaskTitle + "." : std::string(none);
}

void listHeader(const RnaHeader& h, const CovSettings& s, Out& o) {
  const std::string E = h.eol();
  std::string t = "Covariation analysis, " + h.versionText + E;
  t += "Input file: " + h.title + E;
  t += h.dateTime + E;
  if (s.listAlignmentNumbering)
    t += "Position numbering is relative to the alignment numbering." + E;
  else
    t += "Position numbering is relative to the numbering of the numbering mask: " +
         (h.hasNumberingMask ? h.numberingMaskTitle : std::string("(none)")) + E;
  t += maskLine(h, "No mask was used.", "Mask sequence:  ") + E;
  t += std::string("Options: ") + (s.showNucleotides ? "Nucleotides shown" : "Nucleotides not shown (positions only)") +
       (s.showInvariant ? ", Invariant positions shown" : ", Invariant positions not shown") + E;
  t += E;
  o.put(t);
}

void tableHeader(const RnaHeader& h, const CovSettings& s, Out& o) {
  const std::string E = h.eol();
  std::string t = "Covariation analysis, " + h.versionText + E;
  t += "Input file: " + h.title + E;
  t += "Matrix Output" + E;
  t += "5 = Covariation, 1 = Invariant" + E;
  t += std::string(s.tableAlignmentNumbering ? "Position numbering is relative to the alignment numbering."
                                              : "Position numbering is relative to the numbering of the mask.") +
       E;
  t += maskLine(h, "No mask was used.", "Mask sequence:  ") + E;
  o.put(t);
}

}  // namespace

bool runCovariation(const RnaPrep& prep, const CovSettings& s, const RnaHeader& h, Out* list, Out* table,
                    const StepFn& step) {
  const int L = prep.L;
  const std::string E = h.eol(), sepLine = prep.separator();
  bool cancelled = false;
  auto pass = [&](auto&& body) {
    for (int c = 0; c < L; ++c) {
      if (cancelled) {
        c = L - 1;
      } else if (step && step(c)) {
        cancelled = true;
        c = L - 1;
      }
      body(c);
    }
  };

  Covariation cov(prep);
  pass([&](int c) { cov.computeColumn(c); });

  if (list) {
    const std::vector<int> num = prep.numbers(s.listAlignmentNumbering);
    listHeader(h, s, *list);
    if (s.showInvariant) {
      list->put("Invariant Positions: " + E + E + sepLine + E);
      for (int c = 0; c < L; ++c) {
        if (!cov.hasPattern(c) || !cov.invariant(c)) continue;
        std::string t = std::to_string(num[size_t(c)]) + "\t";
        if (s.showNucleotides) t += std::string(prep.column(c)) + E + sepLine + E;
        list->put(t);
      }
      list->put(E + E);
    }
    std::string t;
    pass([&](int m) {
      if (!prep.inMask[size_t(m)]) return;
      const std::vector<int> partners = cov.partners(m);
      const std::string nm = std::to_string(num[size_t(m)]);
      const std::string_view rm = prep.column(m);
      t.clear();
      for (size_t k = 0; k < partners.size(); ++k) {
        const int u = partners[k];
        if (k == 0) t += s.showNucleotides ? E + "Position " + nm + ":" + E : nm + ", ";
        if (s.showNucleotides) {
          t += sepLine + E + nm + "\t";
          t += rm;
          t += E + std::to_string(num[size_t(u)]) + "\t";
          t += prep.column(u);
        } else {
          t += std::to_string(num[size_t(u)]);
        }
        t += std::string("    ") + (watsonCrickOrGU(rm, prep.column(u)) ? kPairsVerdict : kViolationsVerdict) + E;
      }
      if (s.showNucleotides) {
        if (partners.empty()) {
          t += nm + "\t";
          t += rm;
          t += E;
        }
        t += sepLine + E;
      }
      list->put(t);
    });
  }

  if (table) {
    const std::vector<int> num = prep.numbers(s.tableAlignmentNumbering);
    const char sep = h.tableSeparator;
    tableHeader(h, s, *table);
    std::vector<int> cols;
    for (int c = 0; c < L; ++c)
      if (prep.inMask[size_t(c)]) cols.push_back(c);
    std::string t;
    for (int c : cols) {
      t += sep;
      t += std::to_string(num[size_t(c)]);
    }
    table->put(t + E);
    pass([&](int m) {
      if (!prep.inMask[size_t(m)]) return;
      t = std::to_string(num[size_t(m)]);
      const char same = cov.invariant(m) ? '1' : '5';
      for (int v : cols) {
        t += sep;
        t += v != m && cov.samePattern(m, v) ? same : '0';
      }
      t += E;
      table->put(t);
    });
  }
  return cancelled;
}

}  // namespace rna
