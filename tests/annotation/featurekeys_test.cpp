// The feature key table: lookup by key text, the names written back, the older type codes.
#include "documents/featurekeys.h"

#include <gtest/gtest.h>

namespace {

// Spaces count: a trailing or inner one makes a key unknown, and an unknown or empty key gives 0,
// the number of "undefined". The caller cannot tell the two apart.
TEST(FeatureKeys, LookupIgnoresCaseAndNothingElse) {
  const std::pair<const char*, int> cases[] = {
      {"CDS", 10},  {"cds", 10},        {"cDs", 10},          {"MRNA", 32},        {"mrna", 32},
      {"D-LOOP", 14}, {"precursor_rna", 38}, {"-", 7},        {"stem_loop", 58},   {"variation", 67},
      {"CDS ", 0},  {"C DS", 0},        {"", 0},              {"no such key", 0},  {"stem_loop ", 0},
  };
  for (auto [key, number] : cases) EXPECT_EQ(docs::featureKeyIndex(key), number) << '"' << key << '"';
  // Every key finds its own number.
  for (int i = 0; i < docs::kFeatureKeyCount; ++i) EXPECT_EQ(docs::featureKeyIndex(docs::kFeatureKeys[size_t(i)]), i);
  EXPECT_EQ(docs::kFeatureKeys[0], "undefined");
  EXPECT_EQ(docs::kFeatureKeyNames[0], "Undefined");
  // This name ends in a space, while the lookup above gives 0 for "stem_loop ", so the written
  // name does not find its own key unless it is trimmed.
  EXPECT_EQ(docs::kFeatureKeyNames[58], "stem_loop ");
  for (int i = 1; i < docs::kFeatureKeyCount; ++i)
    if (i != 58) {
      EXPECT_EQ(docs::kFeatureKeyNames[size_t(i)], docs::kFeatureKeys[size_t(i)]);
    }
}

// Codes 1 to 12 have a key; the values just outside, 0, 13 and -1, fall back to 0.
TEST(FeatureKeys, OlderTypeCodes) {
  const std::pair<int, int> cases[] = {{1, 17}, {2, 20}, {3, 53}, {4, 18}, {5, 45},  {6, 55}, {7, 63},
                                       {8, 32}, {9, 44}, {10, 61}, {11, 10}, {12, 42}, {0, 0}, {13, 0}, {-1, 0}};
  for (auto [code, key] : cases) EXPECT_EQ(docs::featureTypeCodeToKeyIndex(code), key) << code;
  // Holds the function to being usable at compile time.
  static_assert(docs::featureTypeCodeToKeyIndex(11) == 10);
}

}  // namespace
