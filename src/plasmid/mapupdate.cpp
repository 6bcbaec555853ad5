/*
 * Rebinds a map's shown sites from one enzyme table to another in two passes. The first refreshes
 * names through the old indexes, which must happen before the second overwrites those indexes with
 * positions in the new table. Sites that cannot be matched are removed from the document and
 * reported.
 */
#include "plasmid/mapupdate.h"

#include "maps/enzymes.h"
#include "plasmid/mapprops.h"

namespace plasmid {

std::string missingEnzymeMessage(const std::string& name) {
  return "The enzyme " + name + " is either not in the new enzyme file or is commented out.\n" + name +
         " will be removed from this plasmid.\n" + "Try opening up the new table and removing the ';' in front of " +
         name + "." + "Then run this update function again.";
}

UpdateResult updateShownSites(MapDocument& doc, const std::vector<maps::enzStruct>& oldTable,
                              const std::vector<maps::enzStruct>& newTable) {
  UpdateResult r;
  auto& sites = doc.map.shownSites;
  // Names first, from the old table; an index outside it names nothing there.
  std::vector<bool> known(sites.size(), false);
  for (size_t k = 0; k < sites.size(); ++k) {
    const int32_t i = sites[k].enzIndex;
    if (i < 0 || size_t(i) >= oldTable.size()) continue;
    known[k] = true;
    if (sites[k].enzName != oldTable[size_t(i)].name) {
      sites[k].enzName = oldTable[size_t(i)].name;
      r.changed = true;
    }
  }
  size_t k = 0;
  // Removal shrinks sites, so k stays put while seen keeps counting original positions, which is
  // how known is indexed. With sites A, B, C and B missing, C is handled at k 1 but seen 2.
  for (size_t seen = 0; k < sites.size(); ++seen) {
    int32_t found = -1;
    if (known[seen])
      for (size_t j = 0; j < newTable.size(); ++j)
        if (newTable[j].name == sites[k].enzName) {
          found = int32_t(j);
          break;
        }
    if (found >= 0) {
      if (sites[k].enzIndex != found) r.changed = true;
      sites[k].enzIndex = found;
      ++k;
      continue;
    }
    r.messages.push_back(missingEnzymeMessage(sites[k].enzName));
    removeShownSite(doc, int32_t(k));
    r.changed = true;
  }
  return r;
}

}  // namespace plasmid
