// The real sound player runs whichever command-line player PATH offers, with the file as
// its own argument; only aplay is asked to keep quiet with -q. Nothing waits for it: a
// player that never returns is ended after the sound's length.
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdlib>
#include <csignal>
#include <sys/stat.h>

namespace {

using testing_support::TempFolders;
using testing_support::writeText;

// A PATH of one folder with a player in it, for the life of the object.
struct PlayerOnPath {
  std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::string program;
  PlayerOnPath(const TempFolders& tf, const char* name, const std::string& body) {
    const std::string bin = tf.root() + "/bin";
    plat::createFolders(bin);
    program = bin + "/" + name;
    writeText(program, "#!/bin/sh\n" + body);
    chmod(program.c_str(), 0755);
    setenv("PATH", bin.c_str(), 1);
  }
  ~PlayerOnPath() { setenv("PATH", saved.c_str(), 1); }
};

// A wave file whose header says it lasts `ms`.
std::string wave(const TempFolders& tf, int ms) {
  const uint32_t rate = 8000, bytes = rate * uint32_t(ms) / 1000;
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
    return s;
  };
  std::string w = "RIFF" + le(36 + bytes, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
                  le(rate, 4) + le(1, 2) + le(8, 2) + "data" + le(bytes, 4) + std::string(bytes, '\x80');
  const std::string path = tf.root() + "/A.wav";
  writeText(path, w);
  return path;
}

bool waitUntil(const bool& flag, int ms) {
  QElapsedTimer t;
  t.start();
  while (!flag && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return flag;
}

TEST(Sound, EachPlayerGetsTheArgumentsItTakes) {
  struct Case {
    const char* player;
    std::vector<std::string> before;  // arguments ahead of the file
  };
  for (const Case& c : {Case{"paplay", {}}, Case{"aplay", {"-q"}}, Case{"pw-play", {}}}) {
    SCOPED_TRACE(c.player);
    TempFolders tf;
    PlayerOnPath player(tf, c.player, "exit 0\n");
    const std::string wav = wave(tf, 100);
    testing_support::ScriptedProcesses runs;
    bool done = false;
    plat::soundPlayer().play(wav, [&] { done = true; });
    EXPECT_FALSE(done);  // never inside the call
    EXPECT_TRUE(waitUntil(done, 5000));
    ASSERT_EQ(runs.runs.size(), 1u);
    EXPECT_EQ(runs.runs[0].program, player.program);
    std::vector<std::string> want = c.before;
    want.push_back(wav);
    EXPECT_EQ(runs.runs[0].args, want);
    EXPECT_TRUE(runs.runs[0].endsWithoutAsking);  // quitting never asks about a sound
  }
}

// A player that never returns holds nothing: the event loop goes on, and it is ended after
// the sound's own length and a margin, the read-back going on after it.
TEST(Sound, APlayerThatNeverReturnsIsEndedAfterTheSoundsLength) {
  TempFolders tf;
  PlayerOnPath player(tf, "aplay", "trap '' TERM\n/bin/sleep 30\n");
  const std::string wav = wave(tf, 200);
  EXPECT_EQ(plat::soundTimeLimitMs(wav), 2200);
  writeText(tf.root() + "/noise.wav", "not a wave");
  EXPECT_EQ(plat::soundTimeLimitMs(tf.root() + "/noise.wav"), 10000);
  bool done = false;
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(100);
  QElapsedTimer t;
  t.start();
  plat::soundPlayer().play(wav, [&] { done = true; });
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_TRUE(waitUntil(done, 10000));
  EXPECT_GE(t.elapsed(), 2000);
  EXPECT_LT(t.elapsed(), 8000);
  EXPECT_GT(ticks, 10);  // the windows went on meanwhile
  // Quitting while a sound plays asks nothing.
  EXPECT_EQ(plat::endRunsBeforeQuitting(), plat::QuitAnswer::Quit);
  // Nothing to play: done all the same, from the event loop.
  done = false;
  plat::soundPlayer().play(tf.root() + "/missing.wav", [&] { done = true; });
  EXPECT_FALSE(done);
  EXPECT_TRUE(waitUntil(done, 1000));
}

TEST(Sound, StopEndsTheSoundPlayingNow) {
  TempFolders tf;
  PlayerOnPath player(tf, "aplay", "/bin/sleep 30\n");
  const std::string wav = wave(tf, 20000);
  bool done = false;
  QElapsedTimer t;
  t.start();
  plat::soundPlayer().play(wav, [&] { done = true; });
  plat::soundPlayer().stop();
  EXPECT_TRUE(waitUntil(done, 10000));
  EXPECT_LT(t.elapsed(), 8000);  // well before the 22 s the sound's length allows
  plat::soundPlayer().stop();    // nothing playing: nothing to do
}

}  // namespace
