// site_dump TABLE FASTA [--circular]: our site search on each record of a FASTA file, for the
// comparisons with EMBOSS restrict and Biopython. One line per enzyme with sites:
//   record number (from 1) <TAB> enzyme <TAB> position:strand,...
// in the order found; strand '+' for a top-strand window, '-' for a bottom-strand one.
#include "maps/sitesearch.h"
#include "platform/stringlist.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

bool topMatches(const std::string& s, const maps::enzStruct& e, int64_t j, bool circular) {
  const auto n = static_cast<int64_t>(s.size());
  if (j < 1 || j > n) return false;
  if (!circular && j + e.siteLength - 1 > n) return false;
  if (circular && e.siteLength > n + (n - j + 1)) return false;
  for (int64_t l = 0; l < e.siteLength; ++l) {
    const int64_t at = (j - 1 + l) % n;
    char c = s[static_cast<size_t>(at)];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!maps::accepts(static_cast<unsigned char>(e.recognition[static_cast<size_t>(l)]), static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: site_dump TABLE FASTA [--circular]\n");
    return 2;
  }
  const bool circular = argc > 3 && std::string(argv[3]) == "--circular";
  const auto table = maps::loadEnzymeFile(argv[1], maps::LoadKind::Plasmid);
  if (!table.ok()) {
    std::fprintf(stderr, "%s\n", table.error.c_str());
    return 1;
  }
  std::string bytes;
  if (!plat::loadFile(argv[2], bytes)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::vector<std::pair<std::string, std::string>> records;
  for (const std::string& line : plat::splitLines(bytes)) {
    if (!line.empty() && line[0] == '>') {
      records.push_back({std::to_string(records.size() + 1), {}});
    } else if (!records.empty()) {
      for (char c : line)
        if (c != ' ' && c != '\t') records.back().second += c;
    }
  }
  for (const auto& [name, seq] : records) {
    const auto map = maps::findSites(seq, table.enzymes, circular, maps::kPlasmidCellCap);
    const auto n = static_cast<int64_t>(seq.size());
    for (size_t k = 0; k < table.enzymes.size(); ++k) {
      const auto& e = table.enzymes[k];
      if (map.positions[k].empty()) continue;
      // A position comes from at most one top-strand window; any other copy is a bottom one.
      std::map<int32_t, int> topLeft;
      std::string out;
      for (int32_t p : map.positions[k]) {
        if (!topLeft.count(p)) {
          // On a circle the cut lies on the molecule, so the window may start a turn away.
          const int64_t j = int64_t{p} - e.cut;
          const bool top = topMatches(seq, e, circular ? ((j - 1) % n + n) % n + 1 : j, circular);
          topLeft[p] = top ? 1 : 0;
        }
        const bool top = topLeft[p] > 0;
        if (top) topLeft[p] = -1;
        out += (out.empty() ? "" : ",") + std::to_string(p) + (top ? ":+" : ":-");
      }
      std::printf("%s\t%s\t%s\n", name.c_str(), e.name.c_str(), out.c_str());
    }
  }
  return 0;
}
