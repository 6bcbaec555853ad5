#pragma once
// Shared helpers of the contig model tests: a scripted message box, a recording host and
// row builders.
#include "contig/contigdocument.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace contigtest {

// Answers message boxes from a queue and records what was shown; an unexpected question
// or an unused answer fails the test.
class ScriptedBoxes : public plat::Dialogs {
 public:
  ~ScriptedBoxes() override { EXPECT_TRUE(answers.empty()) << "unused message box answers"; }
  std::vector<plat::MessageRequest> shown;
  std::deque<plat::Button> answers;
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (auto& m : shown) t.push_back(m.text);
    return t;
  }
  plat::Button message(const plat::MessageRequest& r) override {
    shown.push_back(r);
    // A box with only an OK button is a notice: it is recorded but takes nothing from the queue.
    if (r.buttons == plat::Ok) return plat::Ok;
    if (answers.empty()) {
      // ADD_FAILURE does not leave the function, so No is returned and the code under test can run
      // on.
      ADD_FAILURE() << "unexpected question: " << r.text;
      return plat::No;
    }
    const auto b = answers.front();
    answers.pop_front();
    return b;
  }
  plat::FileAnswer openFile(const plat::FileRequest&) override { ADD_FAILURE() << "open dialog"; return {}; }
  plat::FileAnswer saveFile(const plat::FileRequest&) override { ADD_FAILURE() << "save dialog"; return {}; }
  std::optional<std::string> selectFolder(const std::string&, const std::string&) override { return {}; }
  std::optional<unsigned> chooseColor(unsigned) override { return {}; }
};

class RecordingHost : public contig::ContigHost {
 public:
  std::vector<std::string> counts;
  std::vector<bool> undoEnabled;
  std::vector<const contig::seqStruct*> traceRefreshes;
  void showSequenceCount(const std::string& c) override { counts.push_back(c); }
  void setUndoEnabled(bool e) override { undoEnabled.push_back(e); }
  void refreshTraceWindowsOfRow(const contig::seqStruct* r) override { traceRefreshes.push_back(r); }
};

struct Read {
  std::string text;
  int start;
};

// A contig row whose edit track equals its ungapped text with pads where `track` says.
inline contig::seqStruct& addContig(contig::ContigDocument& doc, const std::string& title, const std::string& text,
                                    const std::string& track, std::vector<Read> reads = {}, unsigned char quality = 30) {
  EXPECT_TRUE(doc.addSequence(title, text));
  auto& r = doc.row(doc.rowCount() - 1);
  r.editTrack = track;
  std::string plain;
  // The track "AC*G^T" gives "ACGAT": the pad is dropped and '^' becomes a plain A.
  for (char c : track)
    if (c != '*') plain.push_back(c == '^' ? 'A' : contig::plainChar(c));
  r.assemblyConsensus = plain;
  // Each quality array is sized from its own text, as the three texts can differ in length.
  r.columnQualities = contig::qualityArray(text.size(), quality);
  r.trackQualities = contig::qualityArray(track.size(), quality);
  r.baseQualities = contig::qualityArray(plain.size(), quality);
  r.resizeReads(int(reads.size()));
  for (size_t j = 0; j < reads.size(); ++j) {
    r.readNames[j] = "read" + std::to_string(j);
    r.readSeqs[j] = reads[j].text;
    r.paddedStart[j] = reads[j].start;
    // The end is inclusive: "ACGT" at -3 ends at 0, and an empty read at 70000 ends at 69999.
    r.paddedEnd[j] = reads[j].start + int(reads[j].text.size()) - 1;
  }
  return r;
}

inline contig::seqStruct& addStandard(contig::ContigDocument& doc, const std::string& text) {
  EXPECT_TRUE(doc.addSequence("standard", text));
  auto& r = doc.row(doc.rowCount() - 1);
  r.isStandard = true;
  return r;
}

inline std::string str(const contig::SharedText& t) { return t.str(); }

}  // namespace contigtest
