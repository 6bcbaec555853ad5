// The real sound player runs whichever command-line player PATH offers, with the file as
// its own argument; only aplay is asked to keep quiet with -q.
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/sound.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <sys/stat.h>

namespace {

using testing_support::TempFolders;
using testing_support::writeText;

TEST(Sound, EachPlayerGetsTheArgumentsItTakes) {
  struct Case {
    const char* player;
    std::vector<std::string> before;  // arguments ahead of the file
  };
  const char* const kPath = std::getenv("PATH");
  const std::string path = kPath ? kPath : "";
  for (const Case& c : {Case{"paplay", {}}, Case{"aplay", {"-q"}}, Case{"pw-play", {}}}) {
    SCOPED_TRACE(c.player);
    TempFolders tf;
    const std::string bin = tf.root() + "/bin";
    ASSERT_TRUE(plat::createFolders(bin));
    const std::string program = bin + "/" + c.player;
    writeText(program, "#!/bin/sh\nexit 0\n");
    chmod(program.c_str(), 0755);
    const std::string wav = tf.root() + "/A.wav";
    writeText(wav, "RIFF");
    setenv("PATH", bin.c_str(), 1);
    testing_support::ScriptedProcesses runs;
    plat::soundPlayer().playSync(wav);
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(runs.runs.size(), 1u);
    EXPECT_EQ(runs.runs[0].program, program);
    std::vector<std::string> want = c.before;
    want.push_back(wav);
    EXPECT_EQ(runs.runs[0].args, want);
  }
}

}  // namespace
