// Opening a file that another program changes during the open, and a file that is no text
// for a text window: the program goes on, says why, and keeps what was open as it was.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TProgMeter.h"
#include "app/TfilterDialog.h"
#include "app/textwindow.h"
#include "mainframe_fixture.h"
#include "platform/errors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using testing_support::writeText;

namespace {

// Cuts the file short when the reader's progress window comes up: after the file was opened
// and its kind found, before its records are read.
struct CutWhenReading : QObject {
  std::string file;
  off_t length = 0;
  bool done = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!done && e->type() == QEvent::Show && dynamic_cast<TProgMeter*>(o)) {
      done = true;
      if (::truncate(file.c_str(), length) != 0) std::cerr << "truncate failed\n";
    }
    return false;
  }
};

struct OpenChangedTest : MainFrameTest {
  void SetUp() override { start(); }
  std::string bigFasta(const std::string& name) {
    std::string t;
    for (int i = 0; i < 8000; ++i) t += ">s" + std::to_string(i) + "\n" + std::string(120, "ACGT"[i % 4]) + "\n";
    const std::string p = folders.root() + "/files/" + name;
    writeText(p, t);
    return p;
  }
  int openWindows() const {
    int n = 0;
    for (int k = 0; k < TAlignMainForm::kSlots; ++k) n += frame->alignWindow(k) != nullptr;
    return n;
  }
  int textWindows() const {
    int n = 0;
    for (QWidget* w : frame->childWindows()) n += dynamic_cast<TMainForm*>(w) != nullptr;
    return n;
  }
  static int fail(const std::string& why, int code) {
    std::cerr << why << std::endl;
    return code;
  }
};

// In the child: the open ends with the message, no window is left of it, the frame lives.
TEST_F(OpenChangedTest, AFileCutShortDuringTheOpenLeavesNoWindowAndSaysSo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  for (off_t cutTo : {off_t(0), off_t(200000)}) {
    SCOPED_TRACE(cutTo);
    const std::string p = bigFasta("cut.fas");  // whole again
    EXPECT_EXIT(
        {
          CutWhenReading cut;
          cut.file = p;
          cut.length = cutTo;
          qApp->installEventFilter(&cut);
          dialogs->answerOpen({p});
          frame->FileOpenClick();
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          const std::vector<std::string> want{"The file " + p + " changed or ended while it was read. Nothing was read."};
          if (!cut.done) _exit(fail("the file was not cut", 2));
          if (dialogs->messageTexts() != want)
            _exit(fail(dialogs->messageTexts().empty() ? "no message" : dialogs->messageTexts().front(), 3));
          if (openWindows() != 0 || frame->openWindowCount != 0) _exit(fail("a window stayed", 4));
          frame->FileNewClick();  // the program goes on
          _exit(openWindows() == 1 ? 0 : 5);
        },
        testing::ExitedWithCode(0), "");
  }
}

// Importing into an open window: its document stays as it was.
TEST_F(OpenChangedTest, AFileCutShortDuringAnImportLeavesTheWindowAsItWas) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  const std::string p = bigFasta("import.fas");
  EXPECT_EXIT(
      {
        frame->FileNewClick();
        TAlignForm* w = frame->alignWindow(0);
        w->doc.addSequence("mine", "ACGTACGT", "DNA", docs::ClassNucleotide);
        w->doc.modified = false;
        CutWhenReading cut;
        cut.file = p;
        cut.length = 100000;
        qApp->installEventFilter(&cut);
        plat::guard([&] { frame->OpenFileByContent(p, true, 0); });
        const std::vector<std::string> want{"The file " + p + " changed or ended while it was read. Nothing was read."};
        if (!cut.done) _exit(fail("the file was not cut", 2));
        if (dialogs->messageTexts() != want) _exit(fail("messages: " + std::to_string(dialogs->messages.size()), 3));
        if (w->doc.seqCount() != 1 || w->doc[0].title != "mine" || w->doc.modified)
          _exit(fail("the document changed: " + std::to_string(w->doc.seqCount()) + " records", 4));
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

std::string lines(int n, const std::string& line) {
  std::string t;
  for (int i = 0; i < n; ++i) t += line;
  return t;
}

long maxResidentKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A file that is no text for a text window is refused with the reason, at once and in little
// memory: before the conversion is offered when it is not text at all, after it when it is
// only too large. Sparse files: a gigabyte costs no disk.
TEST_F(OpenChangedTest, AFileThatIsNoTextForATextWindowIsRefusedWithTheReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  struct Case {
    const char* name;
    std::string head;
    off_t size;
    bool offered;  // the readseq conversion is offered first
    std::string reason;
  };
  const std::vector<Case> cases{
      {"zeros.fasta", "", off_t(1) << 30, false, "is not a text file: it holds binary data."},
      {"oneline.txt", std::string(size_t(3) << 20, ' ') + "a", 0, false,
       "is not a text file: it has no line end in its first megabyte."},
      {"huge.txt", lines(40000, "some words: not a sequence\n"), off_t(65) << 20, true,
       "is too large to show as text: it holds 65 MB, and a text window at most 64 MB."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = folders.root() + "/files/" + c.name;
    writeText(p, c.head);
    if (c.size) {
      ASSERT_EQ(::truncate(p.c_str(), c.size), 0);
    }
    EXPECT_EXIT(
        {
          alarm(60);  // an open that does not end fails here instead of holding up the run
          const long before = maxResidentKb();
          if (c.offered) {
            forms->expect("TfilterDialog", [](QDialog& d) {
              auto& f = static_cast<TfilterDialog&>(d);
              f.Button2Click();  // No: not converted
              return f.result();
            });
          }
          plat::guard([&] { frame->OpenFileByContent(p, false, 0); });
          if (dialogs->messageTexts() != std::vector<std::string>{p + "\n" + c.reason})
            _exit(fail(dialogs->messageTexts().empty() ? "no message" : dialogs->messageTexts().front(), 2));
          if (textWindows() != 0 || openWindows() != 0) _exit(fail("a window opened", 3));
          if (forms->shown.size() != (c.offered ? 1u : 0u)) _exit(fail("the conversion offer", 4));
          if (maxResidentKb() - before > 256 * 1024)
            _exit(fail("memory grew by " + std::to_string((maxResidentKb() - before) / 1024) + " MB", 5));
          _exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace
