#pragma once
// What the graphic view window tests share: a main frame that answers nothing, and protein
// rows whose columns vary enough to shade.
#include "documents/recordcopy.h"
#include "harness/stubmain.h"

#include <string>

namespace viewtest {

using FakeMain = testing_support::StubMainWindow;

inline docs::GraphicRows proteinRows(int count, int length) {
  docs::GraphicRows g;
  const char aa[] = "ACDEFGHIKLMNPQRSTVWY";
  for (int r = 0; r < count; ++r) {
    docs::GraphicRow row;
    std::string s(size_t(length), 'A');
    for (int i = 0; i < length; ++i) s[size_t(i)] = aa[(i * 7 + (i % 3 == 0 ? r : 0)) % 20];
    row.residues = docs::SharedText(s);
    row.title = "protein" + std::to_string(r);
    row.residueClass = 0;
    g.rows.push_back(std::move(row));
  }
  g.longest = length;
  g.referenceRow = 0;
  return g;
}

}  // namespace viewtest
