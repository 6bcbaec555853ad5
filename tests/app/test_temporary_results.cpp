// Results the program writes to a temporary file of its own and opens (the pairwise alignment,
// the identity plot) are untitled documents: the temporary file, gone once the command ends,
// names no window and never enters the recent files.
#include "child_windows_fixture.h"

namespace {

TEST_F(ChildWindowsTest, AResultOpenedFromATemporaryFileIsUntitledAndNoRecentFile) {
  TAlignForm* a = alignment();
  ASSERT_NE(a, nullptr);
  const auto recent = frame->recentFiles;
  ASSERT_EQ(recent[0], docs + "/a.fas");
  for (const char* command : {"AligntwosequencesoptimalGLOBALalignment1", "Plotidentitiestofirstsequencewithadot1"}) {
    SCOPED_TRACE(command);
    activate(a);
    a->SelectAll1Click(a);
    ASSERT_NE(a->item(command), nullptr);
    a->item(command)->trigger();
    settle();
    TAlignForm* result = newest<TAlignForm>();
    ASSERT_NE(result, a);
    EXPECT_EQ(result->doc.fileName.rfind("Untitled", 0), 0u) << result->doc.fileName;
    EXPECT_EQ(result->windowTitle().toStdString().rfind("Untitled", 0), 0u) << result->windowTitle().toStdString();
    EXPECT_EQ(result->windowTitle().toStdString().find(".tmp"), std::string::npos);
    EXPECT_EQ(frame->recentFiles, recent);
    for (const std::string& f : result->recentFiles) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    result->doc.modified = false;
  }
}

}  // namespace
