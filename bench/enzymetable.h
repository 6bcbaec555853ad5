#pragma once
// Enzyme tables cut down to the enzymes both sides of a restriction bench list.
#include "maps/sitesearch.h"
#include "platform/stringlist.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

// The table with only the named enzymes: its head up to the ".." line kept, and of the enzyme
// lines those whose name (a leading ';' aside) is kept.
inline std::string keepEnzymes(const std::string& table, const std::set<std::string>& kept) {
  std::istringstream in(table);
  std::string line, out;
  bool body = false;
  while (std::getline(in, line)) {
    if (!body) {
      out += line + "\n";
      body = line.rfind("..", 0) == 0;
      continue;
    }
    std::string name = line.substr(0, line.find_first_of(" \t"));
    if (!name.empty() && name[0] == ';') name.erase(0, 1);
    if (name.empty() || kept.count(name)) out += line + "\n";
  }
  return out;
}

// The enzymes that cut a FASTA file's sequence fewer times than the program's cap on kept
// positions, found as the program finds them; with their names for keepEnzymes.
struct UnderCap {
  std::vector<maps::enzStruct> enzymes;
  std::set<std::string> names;
};
inline UnderCap enzymesUnderCap(const std::string& fasta, std::vector<maps::enzStruct> enzymes) {
  std::string bytes, seq;
  plat::loadFile(fasta, bytes);
  plat::LineReader r(bytes);
  std::string_view line;
  while (r.next(line))
    if (line.empty() || line[0] != '>') seq.append(line);
  const maps::SiteMap sites = maps::findSites(seq, enzymes, false, maps::kMapCellCap);
  maps::storePositions(sites, enzymes);
  UnderCap out;
  for (const auto& e : enzymes)
    if (e.positionCount() < maps::kMaxPositions) {
      out.names.insert(e.name);
      out.enzymes.push_back(e);
    }
  return out;
}
