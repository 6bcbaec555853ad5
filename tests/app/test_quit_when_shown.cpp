// The quit-when-shown switch, on the program itself: started offscreen with a file and the
// switch set, it ends by itself once the file's window is shown and painted, and names it.
#include "app/entry.h"
#include "harness/folders_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct Shown {
  const char* file;  // under tests/fixtures
  const char* kind;  // the window's object name the program prints
};
void PrintTo(const Shown& s, std::ostream* os) { *os << s.file; }

// A contig window is shown once read; an alignment window shows first and reads after.
class QuitWhenShownTest : public ::testing::TestWithParam<Shown> {};

TEST_P(QuitWhenShownTest, ProgramEndsOnceTheFilesWindowIsShownAndNamesIt) {
  testing_support::TempFolders folders;  // the program and settings folders the child inherits
  const std::string file = testing_support::fixture(GetParam().file);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert(app::kQuitWhenShownVariable, "1");
  p.setProcessEnvironment(env);
  p.start(VELMORA_PROGRAM, {QString::fromStdString(file)});
  ASSERT_TRUE(p.waitForStarted());
  // Generous: a sanitized start on a loaded machine. Without the switch it never ends.
  const bool ended = p.waitForFinished(180000);
  if (!ended) p.kill(), p.waitForFinished();
  ASSERT_TRUE(ended) << "still running: the switch did not end it";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const std::string out = p.readAllStandardOutput().toStdString();
  const std::string name = file.substr(file.rfind('/') + 1);
  EXPECT_EQ(out.substr(0, out.find('\t')), GetParam().kind) << out;
  EXPECT_NE(out.find(name), std::string::npos) << out;
}

// A start removes the private folders that programs killed outright left in the temp
// folder (their owner file free), and keeps a live program's (its owner file locked).
TEST(ProgramStart, RemovesTheFoldersOfProgramsThatHaveGone) {
  testing_support::TempFolders folders;
  const std::string temp = folders.root() + "/tmp";
  for (const char* name : {"velmora-dead01", "velmora-live01"}) {
    testing_support::writeText(temp + "/" + name + "/~infile.tmp", ">query\nACGT\n");
    testing_support::writeText(temp + "/" + name + "/.owner", "1\n");
  }
  const int held = ::open((temp + "/velmora-live01/.owner").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("TMPDIR", QString::fromStdString(temp));
  env.insert(app::kQuitWhenShownVariable, "1");
  p.setProcessEnvironment(env);
  p.start(VELMORA_PROGRAM, {QString::fromStdString(testing_support::fixture("translation/cds.fasta"))});
  ASSERT_TRUE(p.waitForStarted());
  const bool ended = p.waitForFinished(180000);
  if (!ended) p.kill(), p.waitForFinished();
  ASSERT_TRUE(ended);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_FALSE(std::filesystem::exists(temp + "/velmora-dead01"));
  EXPECT_TRUE(std::filesystem::exists(temp + "/velmora-live01/~infile.tmp"));
  ::close(held);
}

INSTANTIATE_TEST_SUITE_P(Windows, QuitWhenShownTest,
                         ::testing::Values(Shown{"contigimport/consed_sample.ace", "contigAlignForm"},
                                           Shown{"translation/cds.fasta", "AlignForm"}),
                         [](const ::testing::TestParamInfo<Shown>& i) { return std::string(i.param.kind); });

}  // namespace
