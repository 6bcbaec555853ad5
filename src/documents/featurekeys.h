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

}  // namespace docs
