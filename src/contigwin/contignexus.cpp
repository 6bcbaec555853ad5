/*
 * Builds the text of a NEXUS file from a contig document as a list of lines. nexusLines picks the
 * matrix rows, pads their titles to one width and writes the alignment in blocks of 60 columns,
 * then hands the standard to codonPositionLines for the codon block. With single sequences on, it
 * goes through the rows again, writes each contig row without gaps and calls codonPositionLines
 * for that row's own features. Feature positions are residue numbers, counted without gaps from 1,
 * and ColumnMap turns them into alignment columns where those are asked for.
 */
#include "contigwin/contignexus.h"

#include <algorithm>
#include <cctype>

namespace contignexus {

namespace {

using contig::isGapChar;
using contig::plainChar;

// Residue n of the row ends up at index n - 1 of the result, which lets isAtg look up feature
// positions in it directly.
std::string degapped(std::string_view stored) {
  std::string d;
  d.reserve(stored.size());
  for (char c : stored)
    if (!isGapChar(c)) d += plainChar(c);
  return d;
}

// Residue number r of a row to the alignment column that holds it; numbers past the last
// residue go on from the last residue's column.
struct ColumnMap {
  std::vector<int> columns;
  explicit ColumnMap(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (!isGapChar(text[i])) columns.push_back(int(i) + 1);
  }
  int operator()(int r) const {
    // A row without residues has no columns to look up, so the number comes back unchanged, and
    // front() and back() below are not called on an empty vector.
    if (columns.empty()) return r;
    if (r >= 1 && size_t(r) <= columns.size()) return columns[size_t(r - 1)];
    // Outside the residues the count goes on one column per residue. For the text "A-C" the
    // columns are 1 and 3, so residue 0 gives 1 - 1 = 0 and residue 4 gives 3 + (4 - 2) = 5.
    if (r < 1) return columns.front() - (1 - r);
    return columns.back() + (r - int(columns.size()));
  }
};

// First and last residue positions of a row (its length + 1 and 0 when it has none).
struct Ends {
  int first, last;
};
Ends endsOf(std::string_view text) {
  // These starting values stay when the text has only gaps, and then every column lies before
  // first or after last, so matrixChar treats the whole row as terminal.
  Ends e{int(text.size()) + 1, 0};
  for (size_t i = 0; i < text.size(); ++i)
    if (!isGapChar(text[i])) {
      e.first = int(i) + 1;
      break;
    }
  for (size_t i = text.size(); i > 0; --i)
    if (!isGapChar(text[i - 1])) {
      e.last = int(i);
      break;
    }
  return e;
}

// Column c (from 1) of a row as the matrix writes it.
char matrixChar(std::string_view text, int c, const Ends& e, bool convert) {
  if (size_t(c) <= text.size() && !isGapChar(text[size_t(c - 1)])) return plainChar(text[size_t(c - 1)]);
  return convert && (c < e.first || c > e.last) ? '?' : '-';
}

// A line's characters with a blank after the 15th, 30th and 45th.
void putGrouped(std::string& line, std::string_view chars) {
  for (size_t k = 0; k < chars.size(); ++k) {
    line += chars[k];
    if (k + 1 == 15 || k + 1 == 30 || k + 1 == 45) line += ' ';
  }
}

// Sequence lines of one text: the title and up to 60 characters, then lines indented by
// the title's length + 2.
void sequenceLines(std::vector<std::string>& out, const std::string& title, std::string_view chars) {
  size_t at = 0;
  bool first = true;
  // The loop body runs once even for empty text, so the title still gets its line.
  do {
    std::string line = first ? title + "  " : std::string(title.size() + 2, ' ');
    const size_t n = std::min<size_t>(60, chars.size() - at);
    putGrouped(line, chars.substr(at, n));
    out.push_back(std::move(line));
    at += n;
    first = false;
  } while (at < chars.size());
}

bool isAtg(const std::string& d, int s) {
  // s counts from 1, and the whole triplet s to s + 2 must lie inside d, which keeps the three
  // index reads below in range.
  if (s < 1 || size_t(s) + 2 > d.size()) return false;
  return std::toupper(static_cast<unsigned char>(d[size_t(s - 1)])) == 'A' &&
         std::toupper(static_cast<unsigned char>(d[size_t(s)])) == 'T' &&
         std::toupper(static_cast<unsigned char>(d[size_t(s + 1)])) == 'G';
}

}  // namespace

std::vector<std::string> codonPositionLines(const contig::seqStruct& row, const Choice& choice, bool toColumns,
                                            bool section1) {
  std::vector<std::string> out;
  const std::string_view text = row.sequence().view();
  const ColumnMap map(text);
  auto num = [&](int r) { return std::to_string(toColumns ? map(r) : r); };

  std::string nonCoding;
  for (const auto& a : row.annotations)
    if (a.keyIndex == kIntronKey) nonCoding += " " + num(a.trueStart) + "-" + num(a.trueEnd);
  if (!nonCoding.empty()) out.push_back("   N:" + nonCoding + ",");

  struct Feature {
    int start, end;
  };
  std::vector<Feature> coding;
  for (const auto& a : row.annotations)
    if (a.keyIndex == choice.codingKey && coding.size() < kMaxCodingFeatures) coding.push_back({a.trueStart, a.trueEnd});
  // An exchange sort by start: each position takes any later feature with a smaller start.
  for (size_t t = 0; t < coding.size(); ++t)
    for (size_t j = t + 1; j < coding.size(); ++j)
      if (coding[j].start < coding[t].start) std::swap(coding[j], coding[t]);

  if (coding.empty()) {
    // Without coding features (also with intron features only) the default lines keep the
    // block complete.
    const char* k1 = section1 ? "   1: 1-.\\3," : "   1: 3-.\\3,";
    const char* k2 = section1 ? "   2: 2-.\\3," : "   2: 1-.\\3,";
    const char* k3 = section1 ? "   3: 3-.\\3" : "   3: 2-.\\3";
    out.insert(out.end(), {k1, k2, k3, ";"});
    return out;
  }

  size_t firstListed = 0;
  // For exons the reading frame starts at the first ATG that lies wholly inside one exon, looked
  // for in order of exon start. That exon's start moves to the ATG, and exons before it are left
  // out of the position lines. With another coding key the frame starts at the first feature's own
  // start.
  if (choice.codingKey == kExonKey) {
    const std::string d = degapped(text);
    bool found = false;
    for (size_t f = 0; f < coding.size() && !found; ++f)
      for (int s = coding[f].start; s <= coding[f].end - 2; ++s)
        if (isAtg(d, s)) {
          firstListed = f;
          coding[f].start = s;
          found = true;
          break;
        }
    // Without an ATG all exons are listed and the first one is taken to begin at residue 1.
    if (!found) coding[0].start = 1;
  }

  for (int k = 1; k <= 3; ++k) {
    std::string line = "   " + std::to_string(k) + ":";
    // t is how many residues into a feature this codon position first occurs. It is carried over
    // at the end of each feature, since a codon may be split between two.
    int t = k - 1;
    for (size_t f = firstListed; f < coding.size(); ++f) {
      const int first = coding[f].start + t;
      line += " " + num(first);
      int last = first;
      while (last + 3 <= coding[f].end) last += 3;
      if (last > first) line += "-" + num(last) + "\\3";
      // Takes the frame on into the next feature. With features 1-10 and 21-30 and k = 1, the
      // first gives 1-10\3 and t = 10 + 3 - 10 - 1 = 2, so the second starts at 23: residues 21
      // and 22 complete the codon begun at 10.
      t = last + 3 - coding[f].end - 1;
    }
    if (k < 3) line += ",";
    out.push_back(std::move(line));
  }
  out.push_back(";");
  return out;
}

std::vector<std::string> nexusLines(const contig::ContigDocument& doc, const Settings& settings, const Choice& choice,
                                    const Context& context) {
  const int standard = doc.findStandard();
  const int consensus = doc.findConsensus();
  // The consensus does not count toward NCHAR; when it is saved too, its matrix line is filled up
  // or cut to this length.
  int length = 0;
  for (int i = 0; i < doc.rowCount(); ++i)
    if (!doc.row(i).isConsensus) length = std::max(length, int(doc.row(i).sequence().size()));

  std::vector<int> matrix;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const contig::seqStruct& r = doc.row(i);
    if (r.isConsensus && !settings.saveConsensus) continue;
    if (r.isStandard && !settings.saveStandard) continue;
    matrix.push_back(i);
  }
  size_t width = 0;
  for (int i : matrix) width = std::max(width, doc.row(i).title.size());
  width += 2;

  std::string shortName = context.fileName;
  if (const size_t slash = shortName.find_last_of('/'); slash != std::string::npos) shortName.erase(0, slash + 1);

  std::vector<std::string> out = {
      "#NEXUS",
      "[" + context.versionText + "]",
      "[File: " + context.fileName + "]",
      "[Date/time: " + context.dateTime + "]",
      "",
      "",
      "[Begin section 1:  Complete alignment]",
      "[Coding/noncoding data refers to features in the standard]",
      choice.alignmentPositions ? "[Coding/noncoding positions reflect alignment (not absolute) positions]"
                                : "[Coding/noncoding positions reflect absolute (not alignment) positions]",
      "",
      "BEGIN DATA;",
      "DIMENSIONS  NTAX=" + std::to_string(matrix.size()) + " NCHAR=" + std::to_string(length) + ";",
      "FORMAT DATATYPE=DNA  MISSING=? GAP=-  MATCHCHAR=.  INTERLEAVE;",
      "",
      "MATRIX",
      "",
      "[Begin sequence data for " + shortName + "]",
      "",
  };

  std::vector<std::string> names;
  // Taken over the whole row once, because a 60-column block alone cannot tell a terminal gap from
  // an inner one.
  std::vector<Ends> ends;
  for (int i : matrix) {
    std::string name = doc.row(i).title.substr(0, width);
    name.resize(width, ' ');
    names.push_back(settings.quoteTitles ? "'" + name + "'" : name);
    ends.push_back(endsOf(doc.row(i).sequence().view()));
  }
  std::string chars;
  // A length of 130 gives the blocks 1-60, 61-120 and 121-130, each with one line per matrix row
  // and a blank line after it.
  for (int from = 1; from <= length; from += 60) {
    const int to = std::min(length, from + 59);
    for (size_t m = 0; m < matrix.size(); ++m) {
      const std::string_view text = doc.row(matrix[m]).sequence().view();
      chars.clear();
      for (int c = from; c <= to; ++c) chars += matrixChar(text, c, ends[m], settings.convertTerminalGaps);
      std::string line = names[m] + "  ";
      putGrouped(line, chars);
      out.push_back(std::move(line));
    }
    out.push_back("");
  }
  out.insert(out.end(), {";", "END;", "", "BEGIN CODONS;", "CODONPOSSET * UNTITLED ="});
  if (standard >= 0) {
    auto lines = codonPositionLines(doc.row(standard), choice, choice.alignmentPositions, true);
    out.insert(out.end(), lines.begin(), lines.end());
  }
  if (settings.geneticCode) {
    out.insert(out.end(), {"   GENETICCODE * STANDARD [UNIVERSAL]", "   (NUCORDER=TCAG CODEORDER=231) =", "",
                           "   F S Y C", "   F S Y C", "   L S * *", "   L S * *", "", "   L P H R", "   L P H R",
                           "   L P Q R", "   L P Q R", "", "   I T N S", "   I T N S", "   I T K R", "   M T K R", "",
                           "   V A D G", "   V A D G", "   V A E G", "   V A E G", "   ;", "", "end;"});
  } else {
    out.insert(out.end(), {"CODESET * UNTITLED = Universal.ext: all ;", "END;", ""});
  }

  if (!settings.singleSequences) return out;
  out.insert(out.end(), {"[End section 1 (complete alignment section)]", "", "", "[Begin section 2:  Individual sequences]",
                         "[Coding/noncoding data refers to features in current sequence for each subsection]",
                         "[Coding/noncoding positions reflect absolute (not alignment) positions]"});
  if (settings.saveConsensus && consensus >= 0) {
    const contig::seqStruct& c = doc.row(consensus);
    const std::string_view text = c.sequence().view();
    const Ends e = endsOf(text);
    std::string written;
    // The consensus keeps its gaps here, so NCHAR is the length of its text; the contig rows below
    // are written without gaps and count residues only.
    for (int k = 1; k <= int(text.size()); ++k) written += matrixChar(text, k, e, settings.convertTerminalGaps);
    out.insert(out.end(), {"[The consensus sequence is presented as in the alignment (with gaps and unknowns)]", "",
                           "[Begin consensus]", "BEGIN DATA;",
                           "DIMENSIONS  NTAX=1 NCHAR=" + std::to_string(text.size()) + ";",
                           "FORMAT DATATYPE=DNA  MISSING=? GAP=-  MATCHCHAR=. ;", "", "MATRIX", ""});
    sequenceLines(out, c.title, written);
    out.insert(out.end(), {";", "END;", "[End consensus]", ""});
  }
  out.insert(out.end(), {"[Begin individual sequences]", ""});
  for (int i = 0; i < doc.rowCount(); ++i) {
    const contig::seqStruct& r = doc.row(i);
    if (r.isStandard || r.isConsensus) continue;
    const std::string d = degapped(r.sequence().view());
    out.insert(out.end(), {"[Begin " + r.title + "]", "BEGIN DATA;",
                           "DIMENSIONS  NTAX=1 NCHAR=" + std::to_string(d.size()) + ";",
                           "FORMAT DATATYPE=DNA  MISSING=? GAP=-  MATCHCHAR=. ;", "", "MATRIX", ""});
    sequenceLines(out, r.title, d);
    out.insert(out.end(), {"   ;", "END;", "", "BEGIN CODONS; [coding regions for " + r.title + "]",
                           "CODONPOSSET * UNTITLED ="});
    // This block holds the row without gaps, so residue numbers are already its positions and are
    // not mapped to columns.
    auto lines = codonPositionLines(r, choice, false, false);
    out.insert(out.end(), lines.begin(), lines.end());
    out.insert(out.end(), {"CODESET * UNTITLED = Universal.ext: all ;", "END;", "[End " + r.title + "]", ""});
  }
  return out;
}

}  // namespace contignexus
