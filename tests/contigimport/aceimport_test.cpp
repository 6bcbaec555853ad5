// .ace files into contig rows: the fields of a row, titles and paths, what a failing
// file leaves, the row limit and the progress bar.
#include "contig/contigdocument.h"
#include "contigimport/aceimport.h"
#include "documents/mappedfile.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include "../../bench/acegen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScriptedDialogs;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

std::string contigText(int n, const std::string& read = "r1") {
  return "CO Contig" + std::to_string(n) + " 5 1 1 U\nAC*GT\n\nBQ\n20 30\n40 50\n\nAF " + read +
         " C -2\nBS 1 5 " + read + "\n\nRD " + read + " 6 0 0\nAC*GTA\n\nQA 1 6 2 5\n"
         "DS CHROMAT_FILE: " + read + ".ab1 PHD_FILE: " + read + ".ab1.phd.1 CHEM: term DYE: big TIME: Thu Sep 12 15:42:38 1996\n\n";
}

struct RecordingProgress : ace::ImportProgress {
  std::vector<std::string> seen;
  void secondBarStart(int maximum, const std::string& caption) override {
    seen.push_back("start " + std::to_string(maximum) + " " + caption);
  }
  void secondBarPosition(int position, const std::string& percent) override {
    seen.push_back(std::to_string(position) + " " + percent);
  }
};

class AceImportTest : public ::testing::Test {
 protected:
  static int failed(const std::string& why, int code) {
    std::cerr << why << std::endl;
    return code;
  }
  std::string file(const std::string& name, const std::string& text) {
    const std::string p = folders.root() + "/edit_dir/" + name;
    writeText(p, text);
    return p;
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> v;
    for (int i = 0; i < doc.rowCount(); ++i) v.push_back(doc.row(i).title);
    return v;
  }
  TempFolders folders;
  ScriptedDialogs dialogs;
  contig::ContigDocument doc{&dialogs};
  RecordingProgress progress;
};

TEST_F(AceImportTest, EachContigBecomesARowOfTheFile) {
  const std::string path = file("run7.screen.ace", "AS 3 3\n\n" + contigText(1) + contigText(2) + contigText(3));
  ace::ImportAceFiles(doc, {path}, progress);
  EXPECT_TRUE(dialogs.messages.empty());
  // Each row is titled by its contig's name; the file they share is the row's source.
  ASSERT_EQ(titles(), (std::vector<std::string>{"Contig1", "Contig2", "Contig3"}));
  EXPECT_EQ(doc.row(2).sourceFile, path);
  EXPECT_EQ(ace::titleOf(path), "run7");
  const contig::seqStruct& r = doc.row(0);
  EXPECT_EQ(r.seqData.sequence, "ACGT");
  EXPECT_EQ(r.assemblyConsensus, "ACGT");
  EXPECT_EQ(r.editTrack, "AC*GT");
  EXPECT_EQ(r.typeName, "DNA");
  EXPECT_EQ(r.sourceFile, path);
  EXPECT_FALSE(r.complemented);
  EXPECT_EQ(r.baseQualities.size(), 5u);
  EXPECT_EQ(std::vector<int>(r.baseQualities.view().begin() + 1, r.baseQualities.view().end()),
            (std::vector<int>{20, 30, 40, 50}));
  ASSERT_EQ(r.readCount, 1);
  EXPECT_EQ(r.readNames[0], "r1");
  EXPECT_EQ(r.readComplemented[0], 1);
  EXPECT_EQ(r.paddedStart[0], -2);
  EXPECT_EQ(r.paddedEnd[0], 3);
  EXPECT_EQ(r.readSeqs[0], "AC*GTA");
  EXPECT_EQ(std::vector<int>({r.qualClipStart[0], r.qualClipEnd[0], r.alignClipStart[0], r.alignClipEnd[0]}),
            (std::vector<int>{1, 6, 2, 5}));
  EXPECT_EQ(r.chromatFiles[0], folders.root() + "/edit_dir/Traces/r1.ab1");
  EXPECT_EQ(r.phdFiles[0], folders.root() + "/edit_dir/phd_Dir/r1.ab1.phd.1");
  EXPECT_EQ(r.readChem[0], "term");
  EXPECT_EQ(r.readDye[0], "big");
  EXPECT_EQ(r.readTime[0], "Thu Sep 12 15:42:38 1996");
  EXPECT_EQ(progress.seen, (std::vector<std::string>{"start 0 Importing .ace files ...", "0 0%"}));
}

TEST_F(AceImportTest, SettingsShapePathsAndNames) {
  plat::IniFile ini("Velmora.ini");
  ini.writeString("phrap contig editor", "relative trace directory", "");
  ini.writeBool("phrap contig editor", "Use a primer naming convention", true);
  const std::string path = file("a.ace", "AS 1 1\n" + contigText(1, "K26-clone12_T7"));
  ace::ReadAceFile(doc, path);
  ASSERT_EQ(doc.rowCount(), 1);
  EXPECT_EQ(doc.row(0).readNames[0], "clone12");
  EXPECT_EQ(doc.row(0).chromatFiles[0], folders.root() + "/edit_dir/K26-clone12_T7.ab1");
}

// phrap's own layout puts the .ace file in edit_dir beside chromat_dir and phd_dir: when
// the configured folders are not under edit_dir, the reads' files are taken from there.
TEST_F(AceImportTest, ReadPathsFollowPhrapsLayoutBesideTheAceFile) {
  namespace fs = std::filesystem;
  const std::string root = folders.root();
  struct Case {
    const char* what;
    std::vector<std::string> folders;  // made under the root
    std::string trace, phd;            // expected, under the root
  } cases[] = {
      {"phrap's layout", {"chromat_dir", "phd_dir"}, "/chromat_dir/r1.ab1", "/phd_dir/r1.ab1.phd.1"},
      {"its folders in capitals", {"CHROMAT_DIR", "Phd_Dir"}, "/CHROMAT_DIR/r1.ab1", "/Phd_Dir/r1.ab1.phd.1"},
      {"configured folders present", {"chromat_dir", "phd_dir", "edit_dir/Traces", "edit_dir/phd_dir"},
       "/edit_dir/Traces/r1.ab1", "/edit_dir/phd_Dir/r1.ab1.phd.1"},
      {"only phd_dir beside", {"phd_dir"}, "/edit_dir/Traces/r1.ab1", "/phd_dir/r1.ab1.phd.1"},
      {"neither", {}, "/edit_dir/Traces/r1.ab1", "/edit_dir/phd_Dir/r1.ab1.phd.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(root))
      if (e.path().filename() != "settings" && e.path().filename() != "program") fs::remove_all(e.path());
    for (const std::string& f : c.folders) fs::create_directories(root + "/" + f);
    const std::string path = file("x.ace", "AS 1 1\n" + contigText(1));
    contig::ContigDocument d;
    ASSERT_EQ(ace::ReadAceFile(d, path), ace::FileRead::Read);
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.row(0).chromatFiles[0], root + c.trace);
    EXPECT_EQ(d.row(0).phdFiles[0], root + c.phd);
  }
}

TEST_F(AceImportTest, WhatEachFailureLeaves) {
  const std::string good = file("good.ace", "AS 1 1\n" + contigText(1));
  std::string mismatch = "AS 2 2\n" + contigText(1) + contigText(2);
  mismatch.insert(mismatch.rfind("BS 1 5"), "AF extra U 1\n");
  const std::string bad = file("bad.ace", mismatch);
  // Numbers with a gap load; the block cut short after them is the file's fault.
  const std::string order = file("order.ace", "AS 3 3\n" + contigText(1) + contigText(3) + "CO Contig4 5 1 1 U\nAC*GT\n");
  const std::string number = file("number.ace", "AS 2 2\n" + contigText(1) + "CO Contig2 1 1 1 U\nA\n\nBQ\n1\n\nAF r U 1-2\n");
  const std::string none = file("none.ace", "AS 0 0\n");
  const std::string old = file("old.ace", "not an assembly\n");
  const std::string missing = folders.root() + "/edit_dir/missing.ace";
  ace::ImportAceFiles(doc, {good, bad, order, number, none, old, missing, good}, progress);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Contig1", "Contig1", "Contig3", "Contig1"}));
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{
                "File bad.ace has a contig with a conflicting number of reads vs. alignment start definitions\n"
                "not using contigs from file bad.ace",
                "File order.ace ends inside contig Contig4\nusing the 2 contigs before it",
                "File number.ace, line 24: \"1-2\" is not a valid padded start\nnot using contigs from file number.ace",
                "File none.ace has no contigs",
                "File old.ace does not appear to be a valid .ace file",
                "Error opening " + missing}));
  EXPECT_EQ(progress.seen.back(), "7 100%");
  EXPECT_EQ(progress.seen[4], "3 42%");
}

TEST_F(AceImportTest, TheRowLimitEndsTheImport) {
  for (int i = 0; i < contig::kMaxContigRows - 1; ++i) doc.addSequence("x", docs::SharedText("A"));
  const std::string three = file("three.ace", "AS 3 3\n" + contigText(1) + contigText(2) + contigText(3));
  const std::string more = file("more.ace", "AS 1 1\n" + contigText(1));
  ace::ImportAceFiles(doc, {three, more}, progress);
  EXPECT_EQ(doc.rowCount(), contig::kMaxContigRows);
  EXPECT_EQ(doc.row(doc.rowCount() - 1).title, "Contig1");
  EXPECT_EQ(ace::titleOf(doc.row(doc.rowCount() - 1).sourceFile), "three");
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"You've reached the maximum number of contigs supported: 2000"});
  EXPECT_EQ(progress.seen.size(), 2u);
}

// A contig of `bases` bases and one read over them, about four bytes of the file a base.
std::string longContig(int n, int bases) {
  std::string seq, quals;
  for (int k = 0; k < bases; ++k) {
    seq += "ACGT"[(n + k) % 4];
    if (k % 60 == 59) seq += '\n';
    quals += std::to_string(20 + k % 40) + (k % 30 == 29 ? "\n" : " ");
  }
  const std::string count = std::to_string(bases), read = "r" + std::to_string(n);
  return "CO Contig" + std::to_string(n) + " " + count + " 1 1 U\n" + seq + "\n\nBQ\n" + quals + "\n\nAF " + read +
         " U 1\nBS 1 " + count + " " + read + "\n\nRD " + read + " " + count + " 0 0\n" + seq + "\n\nQA 1 " + count +
         " 1 " + count + "\nDS CHROMAT_FILE: " + read + ".ab1 PHD_FILE: " + read + ".ab1.phd.1 TIME: now\n\n";
}

// Another program changes the file while it is read: cut short inside a later contig, grown,
// or written again at its size. What was read of it goes, and the message says why; each
// case runs in a child process, as a cut under a mapping is met by a signal. A file short
// from the start keeps its own rule (WhatEachFailureLeaves).
TEST_F(AceImportTest, AFileThatChangesWhileItIsReadLeavesNoRows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  std::string text = "AS 40 40\n";
  for (int n = 1; n <= 40; ++n) text += longContig(n, 5000);
  ASSERT_GT(text.size(), 3 * ace::kWindowBytes);  // the first contig is made long before the end is read
  struct Case {
    const char* name;
    std::function<bool(const std::string& path)> change;
    bool mapped;  // the file's bytes are read through a mapping (ReadAceBytes), not from the file
  };
  const auto cut = [&](const std::string& path) { return ::truncate(path.c_str(), off_t(text.size() / 2)) == 0; };
  const std::vector<Case> cases{
      {"cut short", cut, false},
      {"grown", [&](const std::string& path) {
         std::ofstream(path, std::ios::binary | std::ios::app) << longContig(41, 100);
         return true;
       }, false},
      {"written again at its size", [&](const std::string& path) {
         writeText(path, text);
         // A later time whatever the clock's step.
         struct stat st {};
         ::stat(path.c_str(), &st);
         const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 2, st.st_mtim.tv_nsec}};
         return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
       }, false},
      {"cut short under a mapping", cut, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file("changing.ace", text);
    EXPECT_EXIT(
        {
          bool changed = false;
          ace::FileRead read;
          if (c.mapped) {
            const docs::MappedFile mapped(path);
            changed = c.change(path);
            read = ace::ReadAceBytes(doc, mapped.text(), path, {});
          } else {
            // After the first contig's row is made.
            read = ace::ReadAceFile(doc, path, [&](contig::seqStruct&) {
              if (!changed) changed = c.change(path);
            });
          }
          const std::vector<std::string> want{"The file " + path + " changed or ended while it was read. Nothing was read."};
          if (!changed) _exit(failed("the file was not changed", 2));
          if (dialogs.messageTexts() != want)
            _exit(failed(dialogs.messageTexts().empty() ? "no message" : dialogs.messageTexts().front(), 3));
          if (doc.rowCount() != 0) _exit(failed(std::to_string(doc.rowCount()) + " rows stayed", 4));
          _exit(read == ace::FileRead::Failed ? 0 : 5);
        },
        testing::ExitedWithCode(0), "");
  }
  // Left alone, the same file reads whole.
  const std::string path = file("changing.ace", text);
  EXPECT_EQ(ace::ReadAceFile(doc, path, [](contig::seqStruct&) {}), ace::FileRead::Read);
  EXPECT_EQ(doc.rowCount(), 40);
  EXPECT_TRUE(dialogs.messages.empty());
}

// A big file's rows lay their contig-long texts and their reads' bases out in one block: each
// row holds what its contig gave, whoever makes the quality arrays, the reads of a row lie one
// after another, and a file cut short or failing keeps the rows (or none) that its message says.
// Where the texts outgrow the block, the last rows have texts of their own.
TEST_F(AceImportTest, RowsLaidOutInOneBlockHoldTheirContigs) {
  acegen::Shape shape{.contigs = 5,
                      .minConsensus = 30000,
                      .maxConsensus = 40000,
                      .minReads = 60,
                      .maxReads = 90,
                      .minReadLength = 300,
                      .maxReadLength = 600,
                      .seed = 5};
  const std::string whole = acegen::generate(shape);
  ASSERT_GT(whole.find("CO Contig5"), size_t(600) << 10);  // each big enough for a block
  std::string bad = whole;
  bad.insert(bad.find("BS 1", bad.find("CO Contig5")), "AF extra U 1\n");
  const std::string cut = whole.substr(0, whole.find("CO Contig5") + 5000);
  // Three base qualities a contig: the texts outgrow the block.
  shape.minConsensus = 120000;
  shape.maxConsensus = 150000;
  shape.minReads = 10;
  shape.maxReads = 20;
  std::string few = acegen::generate(shape);
  for (size_t at = few.find("\nBQ\n"); at != std::string::npos; at = few.find("\nBQ\n", at + 1))
    few.replace(at + 4, few.find("\n\n", at + 4) - (at + 4), "10 20 30");
  ASSERT_GT(few.size(), size_t(600) << 10);
  struct Case {
    const char* name;
    const std::string& bytes;
    int rows;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases{
      {"whole", whole, 5, {}},
      {"cut short", cut, 4, {"File run.ace ends inside contig Contig5\nusing the 4 contigs before it"}},
      {"a bad count", bad, 0,
       {"File run.ace has a contig with a conflicting number of reads vs. alignment start definitions\n"
        "not using contigs from file run.ace"}},
      {"texts past the block", few, 5, {}},
  };
  for (const Case& c : cases) {
    const std::string path = file("run.ace", c.bytes);
    const ace::Parsed parsed = ace::parse(c.bytes);
    for (bool qualityArrays : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (qualityArrays ? ", quality arrays by the reader" : ""));
      testing_support::ScriptedDialogs said;
      contig::ContigDocument d{&said};
      if (qualityArrays)
        ace::ReadAceFile(d, path, {}, ace::kWithQualityArrays);
      else
        ace::ReadAceFile(d, path, [](contig::seqStruct& row) { ace::buildQualityArrays(row); });
      EXPECT_EQ(said.messageTexts(), c.messages);
      ASSERT_EQ(d.rowCount(), c.rows);
      int laidOut = 0;
      for (int i = 0; i < c.rows; ++i) {
        const contig::seqStruct& r = d.row(i);
        const ace::Contig& want = parsed.contigs[size_t(i)];
        EXPECT_EQ(r.editTrack, want.paddedConsensus);
        EXPECT_EQ(r.assemblyConsensus, want.consensus);
        EXPECT_EQ(r.seqData.sequence, want.consensus);
        EXPECT_EQ(r.baseQualities.view().substr(1),
                  std::string_view(reinterpret_cast<const char*>(want.qualities.data()), want.qualities.size()));
        contig::seqStruct own;
        own.baseQualities = r.baseQualities.str();
        own.seqData.sequence = r.seqData.sequence.str();
        own.editTrack = r.editTrack.str();
        ace::buildQualityArrays(own);
        EXPECT_TRUE(r.columnQualities == own.columnQualities && r.trackQualities == own.trackQualities);
        ASSERT_EQ(r.readSeqs.size(), want.reads.size());
        bool adjacent = true;
        for (size_t k = 0; k < want.reads.size(); ++k) {
          EXPECT_EQ(r.readSeqs[k], want.reads[k].paddedText);
          if (k > 0) adjacent = adjacent && r.readSeqs[k].view().data() == r.readSeqs[k - 1].view().data() + r.readSeqs[k - 1].size();
        }
        laidOut += adjacent;
      }
      // In the block, the reads of a row follow one another; past it, each has its own text.
      if (std::string_view(c.name) != "texts past the block") {
        EXPECT_EQ(laidOut, c.rows);
      } else if (qualityArrays) {
        EXPECT_LT(laidOut, c.rows);
      }
    }
  }
}

}  // namespace

// The quality arrays of an .ace row: base qualities in order, 255 at alignment gaps and
// pads, and 255 for bases the base qualities do not reach.
TEST(AceQualityArrays, FollowTheTextsGapsAndPads) {
  contig::seqStruct r;
  r.baseQualities = docs::SharedText(std::string("\0\x0a\x14\x1e", 4));  // 10 20 30
  r.seqData.sequence = docs::SharedText("A-C-GT");
  r.editTrack = docs::SharedText("A*CG*T");
  ace::buildQualityArrays(r);
  EXPECT_EQ(r.columnQualities.view(), std::string("\xff\x0a\xff\x14\xff\x1e\xff", 7));
  EXPECT_EQ(r.trackQualities.view(), std::string("\xff\x0a\xff\x14\x1e\xff\xff", 7));
}
