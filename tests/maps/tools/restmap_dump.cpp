// restmap_dump: the restriction map report read back, for the comparisons with EMBOSS and
// Biopython.
//   restmap_dump TABLE FASTA [--circular]  the positions of the report's "Restriction table",
//       in site_dump's layout (record <TAB> enzyme <TAB> position:strand,...), each position's
//       strand told as site_dump tells it;
//   restmap_dump --frames CODON FASTA  the six frame lines of the report's map, read left to
//       right with the blanks dropped: record <TAB> frame (1 2 3 -1 -2 -3) <TAB> letters.
#include "analysis/codontable.h"
#include "maps/restmapreport.h"
#include "maps/sitesearch.h"
#include "platform/stringlist.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// An unreadable file gives an empty list, the same as a file without records. Header text is
// dropped, since the dumps number records by their place, and lines before the first '>' are
// skipped.
std::vector<std::string> readRecords(const char* path) {
  std::string bytes;
  std::vector<std::string> records;
  if (!plat::loadFile(path, bytes)) return records;
  for (const std::string& line : plat::splitLines(bytes)) {
    if (!line.empty() && line[0] == '>') records.emplace_back();
    else if (!records.empty())
      for (char c : line)
        if (c != ' ' && c != '\t') records.back() += c;
  }
  return records;
}

// The dumps fold case before anything else: topMatches here compares letters as they are, and
// dumpFrames looks for the sequence text in the report.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

bool topMatches(const std::string& s, const maps::enzStruct& e, int64_t j, bool circular) {
  const auto n = static_cast<int64_t>(s.size());
  // Also keeps out an empty sequence, for which no j passes, so the remainder by n below is never
  // taken with n = 0.
  if (j < 1 || j > n) return false;
  if (!circular && j + e.siteLength - 1 > n) return false;
  // A window may use the tail from j and one whole turn more: with n = 10 and j = 8 that is at
  // most 13 letters.
  if (circular && e.siteLength > n + (n - j + 1)) return false;
  for (int64_t l = 0; l < e.siteLength; ++l) {
    const char c = s[static_cast<size_t>((j - 1 + l) % n)];
    if (!maps::accepts(static_cast<unsigned char>(e.recognition[static_cast<size_t>(l)]), static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

// The rows of the "Restriction table" section: enzyme name -> its positions as listed.
std::map<std::string, std::vector<int32_t>> restrictionTable(const std::string& report,
                                                             const std::vector<maps::enzStruct>& enzymes) {
  std::map<std::string, std::vector<int32_t>> out;
  const std::vector<std::string> lines = plat::splitLines(report);
  size_t i = 0;
  while (i < lines.size() && lines[i] != "Restriction table:") ++i;
  i += 4;  // empty line, column heads, rule
  // Walks the enzymes in step with the rows. Enzymes without positions have no row and are passed
  // over, so storePositions must have filled them before this is called.
  size_t k = 0;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    while (k < enzymes.size() && enzymes[k].positions.empty()) ++k;
    if (k == enzymes.size()) break;
    const maps::enzStruct& e = enzymes[k++];
    const std::string count = std::to_string(e.positionCount());
    // Each column has a least width and grows with its content: usually 10 + 30 + 11 = 51, but 53
    // for a name of 12 letters.
    const size_t listFrom = std::max<size_t>(10, e.name.size()) + std::max<size_t>(30, e.site.size()) +
                            std::max<size_t>(11, count.size());
    // A row that does not begin with the expected name means rows and enzymes are out of step;
    // stopping here keeps positions from being credited to the wrong enzyme.
    if (lines[i].compare(0, e.name.size(), e.name) != 0 || lines[i].size() < listFrom) {
      std::fprintf(stderr, "unexpected row: %s\n", lines[i].c_str());
      std::exit(1);
    }
    std::string list = lines[i].substr(listFrom);
    // Continuation lines are indented by 51 blanks whatever the width of the row's own columns.
    // The inner ++i uses them up, so the outer loop does not take them for rows.
    while (i + 1 < lines.size() && lines[i + 1].compare(0, 51, std::string(51, ' ')) == 0 && lines[i + 1].size() > 51)
      list += lines[++i].substr(51);
    std::vector<int32_t>& positions = out[e.name];
    // For "12, 345" the first pass reads 0 to 2 and goes on at 4; the second finds no separator,
    // reads to the end and sets a past it, which ends the loop.
    for (size_t a = 0; a < list.size();) {
      size_t b = list.find(", ", a);
      if (b == std::string::npos) b = list.size();
      positions.push_back(std::stoi(list.substr(a, b - a)));
      a = b + 2;
    }
  }
  return out;
}

int dumpSites(const char* tablePath, const char* fasta, bool circular) {
  auto table = maps::loadEnzymeFile(tablePath, maps::LoadKind::Plasmid);
  if (!table.ok()) {
    std::fprintf(stderr, "%s\n", table.error.c_str());
    return 1;
  }
  const std::vector<std::string> records = readRecords(fasta);
  for (size_t r = 0; r < records.size(); ++r) {
    const std::string seq = upper(records[r]);
    // A fresh copy for each record, because storePositions writes into it and the positions of one
    // record must not show up in the next.
    std::vector<maps::enzStruct> enzymes = table.enzymes;
    const maps::SiteMap sites = maps::findSites(seq, enzymes, circular, maps::kMapCellCap);
    maps::storePositions(sites, enzymes);
    maps::MapReportOptions o;
    o.circular = circular;
    // Leaves alphabetical at its default; dumpFrames does the reverse and keeps map while turning
    // alphabetical off.
    o.map = o.few = o.noCut = false;
    const auto listed = restrictionTable(maps::mapReport(seq, enzymes, sites, {}, o), enzymes);
    const auto n = static_cast<int64_t>(seq.size());
    for (const maps::enzStruct& e : enzymes) {
      const auto it = listed.find(e.name);
      if (it == listed.end()) continue;
      // Per position: absent means not yet tested, 1 a top-strand window still to be told, -1 one
      // already told, 0 none. Position 10 listed twice with a top window gives 10:+,10:-.
      std::map<int32_t, int> topLeft;
      std::string out;
      for (int32_t p : it->second) {
        if (!topLeft.count(p)) {
          // On a circle the cut lies on the molecule, so the window may start a turn away.
          const int64_t j = int64_t{p} - e.cut;
          // Undoes the top-strand formula, position = j + cut. With cut 14 on a circle of 56
          // bases, position 4 gives j = -10, which comes round to 46.
          const bool top = topMatches(seq, e, circular ? ((j - 1) % n + n) % n + 1 : j, circular);
          topLeft[p] = top ? 1 : 0;
        }
        const bool top = topLeft[p] > 0;
        if (top) topLeft[p] = -1;
        out += (out.empty() ? "" : ",") + std::to_string(p) + (top ? ":+" : ":-");
      }
      std::printf("%zu\t%s\t%s\n", r + 1, e.name.c_str(), out.c_str());
    }
  }
  return 0;
}

// The frame lines of the map: in each block the three lines above the top strand line are
// frames 3, 2, 1 and the three below the bottom strand line frames -1, -2, -3.
int dumpFrames(const char* codonPath, const char* fasta) {
  std::string codonText;
  if (!plat::loadFile(codonPath, codonText)) return 1;
  const analysis::CodonTable code = analysis::parseCodonTable(codonText);
  const std::vector<std::string> records = readRecords(fasta);
  for (size_t r = 0; r < records.size(); ++r) {
    const std::string seq = upper(records[r]);
    maps::MapReportOptions o;
    o.frames = {true, true, true, true, true, true};
    o.alphabetical = o.few = o.noCut = false;
    const auto lines = maps::frameLines(&code, seq, maps::complementStrand(seq), o.frames);
    // Passes no enzymes and an empty site map, as only the sequence and frame lines are wanted.
    const std::vector<std::string> text = plat::splitLines(maps::mapReport(seq, {}, maps::SiteMap{}, lines, o));
    std::array<std::string, 6> frames;  // 1 2 3 -1 -2 -3
    int32_t first = 1;
    // Starting at 3 and stopping four lines early keeps text[i - 3] and text[i + 4] in range for
    // the block below.
    for (size_t i = 3; i + 4 < text.size() && first <= int32_t(seq.size()); ++i) {
      std::string head = std::to_string(first);
      head.resize(std::max<size_t>(8, head.size()), ' ');
      // The whole line has to match: first base padded to 8, up to 80 bases, three blanks, last
      // base. A sequence of 200 gives blocks 1 to 80, 81 to 160 and 161 to 200.
      if (text[i] != head + seq.substr(size_t(first - 1), 80) + "   " +
                         std::to_string(std::min<size_t>(seq.size(), size_t(first) + 79)))
        continue;
      // Listed in the order of frames, so going outwards from the strands; text[i + 1], the bottom
      // strand, is left out.
      const std::string* block[6] = {&text[i - 1], &text[i - 2], &text[i - 3], &text[i + 2], &text[i + 3], &text[i + 4]};
      for (size_t f = 0; f < 6; ++f)
        for (size_t c = 8; c < block[f]->size(); ++c)
          if ((*block[f])[c] != ' ') frames[f] += (*block[f])[c];
      // Together with the loop's own ++i this goes past the last frame line of the block.
      i += 4;
      first += 80;
    }
    // Not every block was recognised, so the frames would be incomplete; the record is reported
    // instead of printed. An empty record does not come here, as first is already beyond its size.
    if (first <= int32_t(seq.size())) {
      std::fprintf(stderr, "record %zu: block at %d not found\n", r + 1, first);
      return 1;
    }
    static const char* const names[6] = {"1", "2", "3", "-1", "-2", "-3"};
    for (size_t f = 0; f < 6; ++f) {
      std::string letters = frames[f];
      // The reverse frames are gathered from left to right over all blocks and turned round only
      // here; turning each block by itself would leave the blocks in the wrong order.
      if (f >= 3) letters.assign(frames[f].rbegin(), frames[f].rend());
      std::printf("%zu\t%s\t%s\n", r + 1, names[f], letters.c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--frames") return dumpFrames(argv[2], argv[3]);
  // Wrong usage returns 2, while a run that fails returns 1, so a calling script can tell them
  // apart.
  if (argc < 3) {
    std::fprintf(stderr, "usage: restmap_dump TABLE FASTA [--circular] | --frames CODON FASTA\n");
    return 2;
  }
  return dumpSites(argv[1], argv[2], argc > 3 && std::string(argv[3]) == "--circular");
}
