// Replacing a file through a temporary file and a rename, with and without a flush.
#include "trace_testing.h"

#include "traces/replacefile.h"

#include <QDir>

#include <sys/stat.h>

using namespace traces;
using namespace tracetest;

TEST(ReplaceFile, ReplacesKeepsTheModeAndLeavesNoTemporaryFiles) {
  for (bool sync : {false, true}) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/out.scf";
    spit(path, "previous contents");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(replaceFile(path, std::string("new\0bytes", 9), sync)) << sync;
    EXPECT_EQ(slurp(path), std::string("new\0bytes", 9));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << sync;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.scf"}) << sync;
    // A new file.
    ASSERT_TRUE(replaceFile(path + "2", "x", sync));
    EXPECT_EQ(slurp(path + "2"), "x");
  }
}

TEST(ReplaceFile, AFailedReplacementLeavesWhatWasThereAndNoTemporaryFile) {
  for (bool sync : {false, true}) {
    QTemporaryDir dir;
    // The rename cannot put a file over a folder that holds a file.
    const std::string target = dir.path().toStdString() + "/out.scf";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(target)));
    spit(target + "/kept.txt", "kept");
    EXPECT_FALSE(replaceFile(target, "new", sync)) << sync;
    EXPECT_EQ(slurp(target + "/kept.txt"), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{}) << sync;
    EXPECT_FALSE(replaceFile(dir.path().toStdString() + "/missing/out.scf", "new", sync)) << sync;
  }
}
