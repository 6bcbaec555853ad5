#pragma once
// Restriction site search on both strands: every cut position of every enzyme of a table on a
// sequence, per enzyme in the order found, and the enzymes cutting at each base.
#include "maps/enzymes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace maps {

inline constexpr int kMapCellCap = 10;      // enzymes listed per base by the restriction map
inline constexpr int kPlasmidCellCap = 24;  // and by the plasmid map
inline constexpr int32_t kProgressFrom = 50001;  // shorter sequences run without progress

// Called with each whole percent 0..99 on sequences of kProgressFrom bases or more; returning
// false cancels the search.
using SearchProgress = std::function<bool(int percent)>;

class SiteMap {
 public:
  // Cut positions per enzyme (table order), at most kMaxPositions each, in the order found.
  // A position outside 0..n stays here and enters no cell.
  std::vector<std::vector<int32_t>> positions;
  bool cancelled = false;
  int32_t length = 0;  // n
  int cellCap = kMapCellCap;

  // The enzymes (table indexes) cutting at position p, 0..n, in the order found, at most cellCap.
  std::span<const int32_t> enzymesAt(int32_t p) const;
  int countAt(int32_t p) const { return static_cast<int>(enzymesAt(p).size()); }
  // Positions 0..n that hold at least one enzyme, ascending.
  const std::vector<int32_t>& cutPositions() const { return cellPositions_; }

 private:
  friend SiteMap findSites(std::string_view, const std::vector<enzStruct>&, bool, int, const SearchProgress&);
  std::vector<int32_t> cellPositions_;
  std::vector<int32_t> cellStart_;  // cellPositions_.size() + 1 offsets into cellEnzymes_
  std::vector<int32_t> cellEnzymes_;
};

// Searches sequence (upper-cased here; every character counts as a base) for every enzyme.
// Direct windows on the top strand first, then the bottom strand; on circular DNA the windows
// that reach base n run on from base 1 and their positions above n are reduced by n.
SiteMap findSites(std::string_view sequence, const std::vector<enzStruct>& enzymes, bool circular,
                  int cellCap, const SearchProgress& progress = {});

// Copies each enzyme's positions into its record (the windows keep them there for reports).
void storePositions(const SiteMap& map, std::vector<enzStruct>& enzymes);

}  // namespace maps
