// The compact list of per-read texts against a vector of strings doing the same steps.
#include "contig/textlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using contig::TextList;

namespace {

// ASSERT_EQ leaves only this helper when the sizes differ, which keeps the loop from indexing past
// a shorter list; the caller goes on with its next step.
void expectSame(const TextList& list, const std::vector<std::string>& ref, const std::string& step) {
  ASSERT_EQ(list.size(), ref.size()) << step;
  for (size_t i = 0; i < ref.size(); ++i) {
    EXPECT_EQ(list[i], ref[i]) << step << ", text " << i;
    EXPECT_EQ(list.sizeOf(i), ref[i].size()) << step << ", text " << i;
    EXPECT_TRUE(list.equals(i, ref[i])) << step << ", text " << i;
  }
}

}  // namespace

TEST(TextList, EveryStepReadsAsTheVectorOfStrings) {
  TextList list;
  std::vector<std::string> ref;
  list.setPrefix("/data/run/Traces/");
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  // The steps run in order, and later ones use the indexes that earlier ones left. Text 3 is
  // pushed as the same as text 2, and once 3 is assigned, 2 must still read as its prefixed path.
  // Text 6 is pushed just before the prefix changes and must keep the old one.
  const std::vector<Step> steps = {
      {"push", [&] { list.push_back("r1"), ref.push_back("r1"); }},
      {"push empty", [&] { list.push_back(""), ref.push_back(""); }},
      {"prefixed", [&] { list.pushPrefixed("r3.ab1"), ref.push_back("/data/run/Traces/r3.ab1"); }},
      {"same as", [&] { list.pushSameAs(2), ref.push_back(ref[2]); }},
      {"resize up", [&] { list.resize(6), ref.resize(6); }},
      {"assign", [&] { list[4] = std::string("a\0b", 3), ref[4] = std::string("a\0b", 3); }},
      {"assign a shared text", [&] { list[3] = "other", ref[3] = "other"; }},
      {"edit through std::string&",
       [&] {
         // The edit goes through a plain reference into the list, so the list has to show a text
         // that changed without an assignment to it.
         std::string& p = list[2];
         p += ".x";
         ref[2] += ".x";
       }},
      {"assign after edit", [&] { list[2] = "again", ref[2] = "again"; }},
      {"copy one to another", [&] { list[0] = list[5], ref[0] = ref[5]; }},
      {"new prefix", [&] { list.pushPrefixed("z"), ref.push_back("/data/run/Traces/z"), list.setPrefix("/b/"); }},
      {"prefixed under the new prefix", [&] { list.pushPrefixed("y"), ref.push_back("/b/y"); }},
      {"resize down", [&] { list.resize(3), ref.resize(3); }},
  };
  for (const Step& s : steps) {
    s.run();
    expectSame(list, ref, s.what);
    const TextList copy = list;
    expectSame(copy, ref, std::string(s.what) + " (copy)");
    EXPECT_EQ(copy, list) << s.what;
  }
  // Text 0 was "r1" until it was copied from text 5, which the resize had made empty.
  EXPECT_TRUE(list[1] == "");
  EXPECT_TRUE(list[0] != "r1");
  EXPECT_NE(TextList(), list);
}
