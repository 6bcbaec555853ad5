// The read map of the review window: labels that cannot fit beside each other are thinned,
// never drawn over each other or cut off at the map's edge, and every read keeps its name.
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/summary_fixture.h"

#include <QScrollArea>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace reviewtest;

// A contig row of `length` bases with reads of readLength bases, the k-th starting at
// 1 + k * step: as a phrap assembly lists its reads, by their start.
contig::seqStruct& longRow(contig::ContigDocument& doc, int32_t length, int reads, int32_t readLength, int32_t step) {
  const std::string track(size_t(length), 'A');
  doc.addSequence("Contig1", docs::SharedText(track));
  contig::seqStruct& r = doc.row(doc.rowCount() - 1);
  r.editTrack = docs::SharedText(track);
  r.resizeReads(reads);
  for (size_t k = 0; k < size_t(reads); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "read%04zu.ab1", k + 1);
    r.readNames[k] = name;
    r.readSeqs[k] = std::string(size_t(readLength), 'A');
    r.chromatFiles[k] = std::string("/nowhere/") + name;
    r.phdFiles[k] = std::string("/nowhere/") + name + ".phd.1";
    r.paddedStart[k] = 1 + int32_t(k) * step;
    r.paddedEnd[k] = r.paddedStart[k] + readLength - 1;
    r.alignClipStart[k] = 1;
    r.alignClipEnd[k] = readLength;
  }
  return r;
}

TEST(ReadMap, LabelsThatCannotFitAreThinnedNotStacked) {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  struct Case {
    const char* what;
    int32_t length;
    int reads;
    int32_t readLength, step;
    bool allNumbers;  // room for every start and end number
  } cases[] = {
      {"485 kb contig: the reads on screen lie at its left edge", 485000, 40, 700, 200, false},
      {"3 kb contig of long reads", 3000, 3, 1000, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    contig::seqStruct& row = longRow(host.doc, c.length, c.reads, c.readLength, c.step);
    TtraceSummaryForm w(nullptr, &row, &host);
    w.setSlotCount(row.readCount);
    w.ready = true;
    w.resize(1000, 700);
    w.show();
    w.LayoutContigMap();
    w.DrawContigMap();
    const QRect image = w.mapImage.rect();
    std::map<QString, int> names;
    int numbers = 0;
    for (size_t i = 0; i < w.mapLabels.size(); ++i) {
      const TtraceSummaryForm::MapLabel& l = w.mapLabels[i];
      EXPECT_TRUE(image.contains(l.box)) << l.text.toStdString() << " is cut off at the map's edge";
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(l.box.intersects(w.mapLabels[j].box))
            << l.text.toStdString() << " is drawn over " << w.mapLabels[j].text.toStdString();
      if (l.text.startsWith("read")) ++names[l.text];
      else ++numbers;
    }
    EXPECT_EQ(names.size(), size_t(c.reads)) << "every read keeps its name";
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name.toStdString();
    if (c.allNumbers) EXPECT_EQ(numbers, 2 * c.reads);
  }
}

}  // namespace
