#pragma once
// The 68 GenBank feature keys that features are numbered by.
#include <array>
#include <string_view>

namespace docs {

constexpr int kFeatureKeyCount = 68;

// Keys as the lookup matches them (0 "undefined").
extern const std::array<std::string_view, kFeatureKeyCount> kFeatureKeys;
// Names the windows write a feature's key with: entry 0 is "Undefined" and entry 58
// "stem_loop " with a trailing blank.
extern const std::array<std::string_view, kFeatureKeyCount> kFeatureKeyNames;

// The number of a key, compared without regard to case; 0 for anything unknown.
int featureKeyIndex(std::string_view key);

// The twelve feature type codes (1..12) that version 1.2.0 multiple-contig files stored, as
// key numbers; any other code is 0 "undefined". Inline, so the contig model, which uses
// only header-only parts of documents, reads with the same map.
constexpr int featureTypeCodeToKeyIndex(int code) {
  constexpr int keys[] = {0, 17, 20, 53, 18, 45, 55, 63, 32, 44, 61, 10, 42};
  return code >= 1 && code <= 12 ? keys[code] : 0;
}

}  // namespace docs
