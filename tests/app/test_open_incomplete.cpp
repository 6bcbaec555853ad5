// Reading files into new windows when the read does not run to its end: the user closes
// the window meanwhile, or the file holds less than its reader can take.
#include "aligneditor/TAlignForm.h"
#include "documents/projectfile.h"
#include "mainframe_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

using testing_support::writeText;

namespace {

struct ReadingTest : MainFrameTest {
  void SetUp() override { start(); }
  std::string file(const std::string& name, const std::string& bytes) {
    std::string p = folders.root() + "/files/" + name;
    writeText(p, bytes);
    return p;
  }
  TAlignForm* onlyWindow() const {
    TAlignForm* found = nullptr;
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* w = frame->alignWindow(k)) found = w;
    return found;
  }
};

// Files of many records in every format whose reader lets the user interface run.
struct Many {
  const char* format;
  std::string name, text;
};

std::vector<Many> manyRecordFiles() {
  std::string fasta, pir, phy3 = " 300 20 I\r\n", phy4 = " 300 20\r\n", aln = "CLUSTAL W multiple sequence alignment\r\n\r\n", gb;
  const std::string r20 = "ACGTACGTACGTACGTACGT";
  for (int i = 0; i < 300; ++i) {
    std::string n = "s" + std::to_string(i);
    std::string col = n;
    col.resize(10, ' ');
    fasta += ">" + n + "\r\n" + r20 + std::string(400, 'A') + "\r\n";  // over 100 kB in all
    pir += ">DL;" + n + "\r\nd\r\n" + r20 + "*\r\n";
    phy3 += col + r20 + "\r\n";
    phy4 += col + r20 + "\r\n";
    aln += n + "  " + r20 + "\r\n";
    gb += "LOCUS       " + n + "\r\nDEFINITION  " + n + "\r\nORIGIN\r\n        1 " + r20 + "\r\n//\r\n";
  }
  aln += "\r\n";
  return {{"FASTA", "many.fas", fasta}, {"PIR", "many.pir", pir},     {"PHYLIP 3.2", "many3.phy", phy3},
          {"PHYLIP 4", "many4.phy", phy4}, {"Clustal", "many.aln", aln}, {"GenBank", "many.gb", gb}};
}

// The user closes the window while its file is read: the read stops, the window goes
// and its slot is free again, whatever the format.
TEST_F(ReadingTest, ClosingTheWindowDuringEachReaderStopsItAndFreesTheSlot) {
  for (const auto& m : manyRecordFiles()) {
    SCOPED_TRACE(m.format);
    dialogs->messages.clear();
    const std::string p = file(m.name, m.text);
    QTimer::singleShot(0, frame.get(), [this] {
      if (TAlignForm* w = frame->alignWindow(0)) w->closeForm();
    });
    frame->OpenFileByContent(p, false, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogs->messageTexts(),
              (std::vector<std::string>{"Loading terminated by user",
                                        "User intervention:  Window closed while loading file."}));
    EXPECT_EQ(frame->openWindowCount, 0);
    EXPECT_EQ(frame->slotUsed[0], 0);
    EXPECT_EQ(frame->alignWindow(0), nullptr);
  }
}

// A read that stops early must not let Save overwrite the file with what was read: the
// document opens untitled and imported, and the user is told how many records came in.
TEST_F(ReadingTest, AnIncompleteReadOpensAsAnUntitledImport) {
  struct Case {
    const char* what;
    std::string name, text;
    int records;
  };
  std::string tooMany;
  for (int i = 0; i <= docs::kMaxSequences; ++i) tooMany += ">s\r\nA\r\n";
  const Case cases[] = {
      {"record limit", "big.fas", tooMany, docs::kMaxSequences},
      {"PHYLIP length past the integers", "bad.phy", " 2 99999999999\r\ns1        ACGT\r\ns2        ACGT\r\n", 0},
      {"damaged project file", "bad.tvl", "**TERVALA PROJECT FILE03" + std::string(300, '\xff'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs->messages.clear();
    const std::string p = file(c.name, c.text);
    try {
      frame->OpenFileByContent(p, false, 0);
    } catch (const std::exception&) {
      // A reader's error reaches the caller after the window is set up.
    }
    TAlignForm* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->doc.seqCount(), c.records);
    EXPECT_EQ(w->doc.formatCode, docs::FormatNone);
    EXPECT_EQ(w->doc.fileName.compare(0, 8, "Untitled"), 0) << w->doc.fileName;
    EXPECT_EQ(w->windowTitle().toStdString().compare(0, 8, "Untitled"), 0);
    const std::string said = "The file " + p + " was not read completely: " + std::to_string(c.records) +
                             " records were read. The document opens untitled, so saving it cannot overwrite the file.";
    const auto texts = dialogs->messageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), said), texts.end()) << ::testing::PrintToString(texts);
    EXPECT_NE(frame->recentFiles[0], p);
    w->doc.modified = false;
    w->closeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(onlyWindow(), nullptr);
  }
}

}  // namespace
