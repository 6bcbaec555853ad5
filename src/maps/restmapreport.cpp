/*
 * Builds the restriction reports as plain text, appending every section to one string. The
 * sequence, its complement and the frame lines are prepared first and then handed to mapReport,
 * which cuts them into blocks with the same offsets, so their columns must agree. The map and the
 * table by position read the SiteMap, whose cells hold indexes into the enzyme table, while the
 * tables by enzyme read the positions kept in the enzyme records. The records must therefore be
 * the table the search used, in the same order, with their positions already stored. A cancelled
 * report gives back an empty string, not the part built so far.
 */
#include "maps/restmapreport.h"

#include "analysis/codontable.h"

#include <algorithm>

namespace maps {

namespace {

// Bases in one map block. Strand lines and frame lines are both cut with it, which keeps each
// letter under its codon.
constexpr int kBlock = 80;

// A field padded with blanks to its width; a longer one is neither padded nor cut.
void pad(std::string& out, std::string_view field, size_t width) {
  out += field;
  if (field.size() < width) out.append(width - field.size(), ' ');
}
void pad(std::string& out, int32_t value, size_t width) { pad(out, std::to_string(value), width); }

const std::string kRule74(74, '_');

// A list of items separated by ", " that starts a new line when the next item would take
// it to the limit: the text so far is written and the line ends with `indent` blanks.
class WrappedList {
 public:
  // Keeps a reference to out and holds the current line back until it wraps or finish is called.
  // Anything appended to out directly in between would land ahead of the pending items, and
  // without finish the last line is lost.
  WrappedList(std::string& out, size_t indent) : out_(out), indent_(indent) {}
  // wrapWhen: the item's measure plus the list so far reaching the limit.
  void add(std::string_view item, size_t measure, size_t limit, bool last) {
    // The separator of the new item is not counted. An item whose measure alone reaches the limit
    // wraps even when the list is still empty.
    if (measure + list_.size() >= limit) {
      out_ += list_;
      out_ += '\n';
      out_.append(indent_, ' ');
      list_.clear();
    }
    list_ += item;
    if (!last) list_ += ", ";
  }
  void finish() { out_ += list_; }

 private:
  std::string& out_;
  size_t indent_;
  std::string list_;
};

void positionRow(std::string& out, const enzStruct& e) {
  pad(out, e.name, 10);
  pad(out, e.site, 30);
  pad(out, e.positionCount(), 11);
  const size_t digits = std::to_string(e.positionCount()).size();
  // 51 is the sum of the three column widths, 10 + 30 + 11, so continued lines start under the
  // first position.
  WrappedList list(out, 51);
  for (size_t i = 0; i < e.positions.size(); ++i)
    list.add(std::to_string(e.positions[i]), digits, 30, i + 1 == e.positions.size());
  list.finish();
  out += '\n';
}

// One base line of a block: its first number padded to 8, the bases, its last number.
void strandLine(std::string& out, std::string_view strand, int32_t first, int32_t last) {
  pad(out, first, 8);
  // first and last are 1-based and both included: 81 to 160 takes 80 characters from offset 80.
  out += strand.substr(size_t(first - 1), size_t(last - first + 1));
  out += "   ";
  out += std::to_string(last);
  out += '\n';
}

void frameLine(std::string& out, const std::string& line, int32_t first, bool lastBlock) {
  out.append(8, ' ');
  const size_t from = size_t(first - 1);
  // The last block takes the rest of the line uncut, because a forward line can end past the last
  // base: 80 bases in frame 3 give 3 blanks and 26 codons of three characters, 81 in all. A line
  // that ends before this block leaves only the margin.
  if (from < line.size()) out += lastBlock ? line.substr(from) : line.substr(from, kBlock);
  out += '\n';
}

}  // namespace

std::string mapSequenceText(std::string_view residues) {
  std::string out;
  out.reserve(residues.size());
  for (char c : residues) {
    switch (c) {
      // The continue goes on with the loop's next character, so nothing is written for these.
      // Other characters pass unchanged, lower case included.
      case '~': case '.': case '-': case '*': case ')': case '(': continue;
      case 'U': out += 'T'; break;
      case 'u': out += 't'; break;
      default: out += c;
    }
  }
  return out;
}

std::string complementStrand(std::string_view upperSequence) {
  std::string c(upperSequence);
  // The length stays the same, so one pair of offsets cuts both strands.
  for (char& ch : c) ch = char(complementOf(static_cast<unsigned char>(ch)));
  return c;
}

std::string TranslateFrame(const analysis::CodonTable* table, std::string_view bases) {
  std::string out;
  out.reserve(bases.size() + 2);
  // Written as i + 2 < size because size - 2 would wrap around to a huge number for fewer than two
  // bases.
  for (size_t i = 0; i + 2 < bases.size(); i += 3) {
    char letter = 'X';
    if (table) {
      const int codon = table->codonNumber(bases[i], bases[i + 1], bases[i + 2]);
      // Both numbers are checked before they serve as an index; a failed check leaves the X.
      const int amino = codon >= 0 ? table->codonAmino[size_t(codon)] : -1;
      if (amino >= 0 && amino < analysis::kAminoAcids) letter = analysis::kAminoCodes[size_t(amino)];
    }
    out += letter;
    out += "  ";
  }
  return out;
}

std::array<std::string, 6> frameLines(const analysis::CodonTable* table, std::string_view top,
                                      std::string_view bottom, const FrameChoice& frames) {
  std::array<std::string, 6> lines;
  const size_t n = top.size();
  // The f + 1 leading blanks put each letter under its codon's middle base. In the second frame (f
  // = 1) the first codon covers offsets 1 to 3 and its letter lands at offset 2.
  for (size_t f = 0; f < 3; ++f)
    if (frames[f] && n > f) lines[f] = std::string(f + 1, ' ') + TranslateFrame(table, top.substr(f));
    else if (frames[f]) lines[f] = std::string(f + 1, ' ');
  std::string r(bottom.rbegin(), bottom.rend());  // the bottom strand from its 5' end
  for (size_t f = 0; f < 3; ++f) {
    if (!frames[3 + f]) continue;
    // Laid out like a forward line but along the reversed bottom strand; turning the finished line
    // round brings it back to the top strand's direction.
    std::string line = std::string(f + 1, ' ') + (r.size() > f ? TranslateFrame(table, std::string_view(r).substr(f)) : "");
    std::reverse(line.begin(), line.end());
    // After the turn the line's right end belongs to base n, so blanks are added or cut on the
    // left only. With 8 bases in the first reverse frame the line has 7 characters and gets one
    // blank; with 6 bases it also has 7 and loses one. Working on the right would shift every
    // letter off its codon.
    if (line.size() < n) line.insert(0, n - line.size(), ' ');
    lines[3 + f] = line.substr(line.size() - n);
  }
  return lines;
}

std::string enzymeTableReport(const std::vector<enzStruct>& enzymes) {
  std::string out = "Restriction Enzyme Table:\n\n";
  for (const enzStruct& e : enzymes) {
    pad(out, e.name, 10);
    pad(out, e.site, 30);
    out += "cuts at " + std::to_string(e.cut) + "\t\tleaves " + std::to_string(e.overhang) + " overhang\t\t" +
           "Isoschizomers: " + e.isoschizomers + ".\n";
  }
  return out;
}

std::string mapReport(std::string_view sequence, const std::vector<enzStruct>& enzymes, const SiteMap& sites,
                      const std::array<std::string, 6>& lines, const MapReportOptions& o, const ReportStep& step) {
  // Without a step the report runs to its end. Several calls pass a null stage, so a step must
  // accept one.
  auto going = [&](const char* stage) { return !step || step(stage); };
  const auto n = static_cast<int32_t>(sequence.size());
  // Room for the whole report, so a big one is not copied again and again as it grows: the
  // map's lines, a name line for every name at most, and the tables' positions (room never
  // written costs nothing).
  size_t names = 0, positions = 0;
  for (int32_t p : sites.cutPositions()) names += sites.enzymesAt(p).size();
  for (const enzStruct& e : enzymes) positions += e.positions.size();
  const size_t blocks = size_t(n) / kBlock + 1;
  size_t room = 4096 + enzymes.size() * 128 + positions * 24 + sites.cutPositions().size() * 16;
  if (o.map) room += blocks * (size_t(std::count(o.frames.begin(), o.frames.end(), true)) + 5) * 96 + names * 16;
  std::string out;
  out.reserve(room);

  out += o.versionText + " Restriction Mapping Utility\n\n";
  if (!o.title.empty()) out += o.title + "\n";
  out += o.dateTime + "\n";
  out += std::to_string(n) + " base pairs\n";
  if (o.circular) out += "Circular DNA (the ends are joined)\n";
  out += "Translations: ";
  static const char* const kFrameNames[6] = {" 1", " 2", " 3", " -1", " -2", " -3"};
  // The order in which the frame lines stand in a block from top to bottom, with indexes 0 to 2
  // for the forward frames and 3 to 5 for the reverse ones.
  for (int f : {2, 1, 0, 3, 4, 5})
    if (o.frames[size_t(f)]) out += kFrameNames[f];
  if (!anyFrame(o.frames)) out += " none";
  out += "\n\n";

  if (o.map) {
    out += "Restriction Enzyme Map:\n\n";
    if (!going("Creating physical map ...")) return {};
    const std::string bottom = complementStrand(sequence);
    // How many names of each position are already printed, indexed by the position itself, hence n
    // + 1 entries. It has to outlive a single name line, since names left over go on the next one.
    std::vector<int32_t> shown(size_t(n) + 1, 0);
    const std::vector<int32_t>& cuts = sites.cutPositions();
    for (int32_t first = 1; first <= n; first += kBlock) {
      if (!going(nullptr)) return {};
      // With 200 bases the blocks are 1 to 80, 81 to 160 and 161 to 200. A cut at position 0 falls
      // in no block and shows up only in the tables.
      const int32_t last = std::min(n, first + kBlock - 1);
      const bool lastBlock = last == n;
      for (int f : {2, 1, 0})
        if (o.frames[size_t(f)]) frameLine(out, lines[size_t(f)], first, lastBlock);
      strandLine(out, sequence, first, last);
      strandLine(out, bottom, first, last);
      for (int f : {3, 4, 5})
        if (o.frames[size_t(f)]) frameLine(out, lines[size_t(f)], first, lastBlock);
      // Name lines: each enzyme cutting at a position of the block gets its name under that
      // position on the first line where it fits; a line without a name ends them.
      // The block's cut positions are walked in step with p rather than looked up per base.
      const auto cellsFrom = std::lower_bound(cuts.begin(), cuts.end(), first);
      // Each pass writes one line and starts again at the block's first cut. With EcoRI at 10 and
      // BamHI at 12, the first line prints EcoRI and moves on to 18, past 12; the second leaves 10
      // blank and prints BamHI; the third finds nothing and ends the loop. Every named line uses
      // up at least one name, so the loop must end.
      for (;;) {
        out.append(8, ' ');
        bool named = false;
        auto next = cellsFrom;
        for (int32_t p = first; p <= last;) {
          while (next != cuts.end() && *next < p) ++next;
          if (next == cuts.end() || *next > last) {
            out.append(size_t(last - p + 1), ' ');
            break;
          }
          if (*next > p) {
            out.append(size_t(*next - p), ' ');
            p = *next;
          }
          const std::span<const int32_t> cell = sites.enzymesAt(p);
          int32_t& s = shown[size_t(p)];
          if (s < static_cast<int32_t>(cell.size())) {
            const std::string& name = enzymes[size_t(cell[size_t(s)])].name;
            ++s;
            out += name;
            out += "   ";
            // p moves by as many bases as characters were written, keeping column and position in
            // step. A name that starts near the block's end is not cut and may run past the last
            // base.
            p += static_cast<int32_t>(name.size()) + 3;
            named = true;
          } else {
            out += ' ';
            ++p;
          }
        }
        out += '\n';
        if (!named) break;
      }
      out += "\n\n";
    }
  }

  if (o.alphabetical) {
    if (!going("Creating Restriction enzyme table ...")) return {};
    out += "Restriction table:\n\nEnzyme    Recognition                   frequency  Positions\n" + kRule74 + "\n";
    // Rows follow the order of the enzyme table; nothing is sorted here.
    for (const enzStruct& e : enzymes)
      if (e.positionCount() >= 1) positionRow(out, e);
    out += "\n\n";
  }

  if (o.unique) {
    if (!going(nullptr)) return {};
    out += "Table of unique sites:\n\nEnzyme    Recognition                   frequency  Position\n" + kRule74 + "\n";
    for (const enzStruct& e : enzymes)
      if (e.positionCount() == 1) {
        pad(out, e.name, 10);
        pad(out, e.site, 30);
        pad(out, "1", 11);
        out += std::to_string(e.positions.front()) + "\n";
      }
    out += "\n\n";
  }

  if (o.few) {
    if (!going(nullptr)) return {};
    out += "Enzymes that cut five or fewer times\n\nEnzyme    Recognition                   frequency  Positions\n" +
           kRule74 + "\n";
    for (const enzStruct& e : enzymes)
      if (e.positionCount() >= 1 && e.positionCount() <= 5) positionRow(out, e);
    out += "\n\n";
  }

  if (o.numeric) {
    if (!going("Creating numerical table ...")) return {};
    out += "Position    Enzyme(s)\n" + kRule74 + "\n";
    // Names come from the cells, so a position lists no more enzymes than the search's cell cap,
    // and cuts outside 0 to n are absent although the tables by enzyme can show them.
    for (int32_t p : sites.cutPositions()) {
      const std::span<const int32_t> cell = sites.enzymesAt(p);
      pad(out, p, 12);
      WrappedList list(out, 12);
      for (size_t i = 0; i < cell.size(); ++i) {
        const std::string& name = enzymes[size_t(cell[i])].name;
        list.add(name, name.size(), 69, i + 1 == cell.size());
      }
      list.finish();
      out += '\n';
    }
    out += "\n\n";
  }

  if (o.frequencies) {
    if (!going(nullptr)) return {};
    out += "Table of enzyme cutting frequencies: \n\n"
           "Enzyme    cuts  Enzyme    cuts  Enzyme    cuts  Enzyme    cuts  Enzyme    cuts\n" +
           std::string(79, '_') + "\n";
    // Filled row by row: 12 enzymes give rows of 5, 5 and 2. A multiple of five, or an empty
    // table, ends with one blank row.
    const size_t rows = enzymes.size() / 5 + 1;
    for (size_t r = 0; r < rows; ++r) {
      for (size_t k = r * 5; k < r * 5 + 5 && k < enzymes.size(); ++k) {
        pad(out, enzymes[k].name, 10);
        pad(out, enzymes[k].positionCount(), 6);
      }
      out += '\n';
    }
    out += "\n\n";
  }

  if (o.noCut) {
    if (!going(nullptr)) return {};
    out += "Enzymes that do not cut:\n" + std::string(57, '_') + "\n";
    // The last enzyme without cuts must be known beforehand, because its name gets no comma. If
    // every enzyme cuts, the list stays empty.
    size_t lastIdle = enzymes.size();
    for (size_t k = 0; k < enzymes.size(); ++k)
      if (enzymes[k].positionCount() == 0) lastIdle = k;
    // With five-letter names eleven fit on a line: they take 77 characters with their separators,
    // and the twelfth gives 5 + 77 = 82, which reaches 81.
    WrappedList list(out, 0);
    for (size_t k = 0; k < enzymes.size(); ++k)
      if (enzymes[k].positionCount() == 0) list.add(enzymes[k].name, enzymes[k].name.size(), 81, k == lastIdle);
    list.finish();
    out += '\n';
  }
  return out;
}

}  // namespace maps
