#pragma once
// Enzyme tables cut down to the enzymes both sides of a restriction bench list.
#include <set>
#include <sstream>
#include <string>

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
