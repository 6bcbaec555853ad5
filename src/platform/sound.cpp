/*
 * Runs a wave file through a command-line player as a child process and reports its end through a
 * callback. A play request looks for a program, starts it, and arms a timer whose length is worked
 * out from the wave header. The callback sits in one shared holder that is emptied before it is
 * called, so whichever path gets there first runs it and later ones find nothing. Callers reach
 * the player through a replaceable global pointer.
 */
#include "platform/sound.h"

#include "platform/folders.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <memory>

namespace plat {

// The sound has ended by the time the timer is set, yet done still waits for the event loop, so it
// never runs inside the caller's own call.
void SoundPlayer::play(const std::string& wavPath, std::function<void()> done) {
  playSync(wavPath);
  QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] {
    if (done) done();
  });
}

namespace {

constexpr int64_t kMarginMs = 2000, kUnknownLengthMs = 10000;

uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

std::vector<std::string> playerArguments(const std::string& program, const std::string& wavPath) {
  // "-q" quiets aplay; the others take the file alone (paplay ends in "aplay" too, and
  // would refuse it).
  std::vector<std::string> args;
  if (fileNameOf(program) == "aplay") args.push_back("-q");
  args.push_back(wavPath);
  return args;
}

class RealPlayer final : public SoundPlayer {
 public:
  void play(const std::string& wavPath, std::function<void()> done) override {
    // Shared by the runner's callback, the deferred call and the time limit, since each may
    // outlive this function.
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    auto later = [finish] {
      QTimer::singleShot(0, QCoreApplication::instance(), [finish] {
        if (*finish) std::exchange(*finish, nullptr)();
      });
    };
    // An empty path or missing file takes the same way out as a machine without a player: nothing
    // starts and done follows later.
    const std::string program = wavPath.empty() || !fileExists(wavPath) ? std::string() : locateSoundProgram();
    if (program.empty()) {
      later();
      return;
    }
    ProcessRequest r{program, playerArguments(program, wavPath), "", false};
    r.endsWithoutAsking = true;
    CancelRun cancel = processRunner().start(r, [this, finish](const ProcessResult&) {
      // A newer sound may have replaced these two members while this one ran; clearing them then
      // would leave stop() unable to end the newer one.
      if (playing_ == finish) stopPlaying_ = nullptr, playing_ = nullptr;
      if (*finish) std::exchange(*finish, nullptr)();
    });
    playing_ = finish;
    stopPlaying_ = cancel;
    // A player that never returns is ended; the sound's done then.
    QTimer::singleShot(int(soundTimeLimitMs(wavPath)), QCoreApplication::instance(), [finish, cancel] {
      // An emptied holder means the sound has already ended. A sound started without a callback
      // also counts as ended here.
      if (!*finish) return;
      if (cancel) cancel();
    });
  }

  void stop() override {
    if (stopPlaying_) std::exchange(stopPlaying_, nullptr)();
  }

  void playSync(const std::string&) override {
    // Nothing waits for a sound: that would hold the thread's windows.
    Q_ASSERT_X(false, "playSync", "would hold the thread: use play()");
  }

 private:
  // The sound playing now: its done, and how to end it.
  std::shared_ptr<std::function<void()>> playing_;
  CancelRun stopPlaying_;
};

RealPlayer& realPlayer() {
  static RealPlayer p;
  return p;
}

// Not owned: a player set here has to outlive its use, or be replaced first.
SoundPlayer* current = nullptr;

}  // namespace

SoundPlayer& soundPlayer() { return current ? *current : realPlayer(); }
void setSoundPlayer(SoundPlayer* p) { current = p; }

std::string locateSoundProgram() {
  // The order is the preference, and the first one found wins.
  for (const char* name : {"aplay", "paplay", "pw-play"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found.toStdString();
  }
  return std::string();
}

int64_t soundTimeLimitMs(const std::string& wavPath) {
  std::ifstream in(wavPath, std::ios::binary);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return kUnknownLengthMs;
  uint32_t byteRate = 0;
  // The chunks in order: "fmt " gives the bytes a second, "data" the bytes of sound.
  for (int chunks = 0; chunks < 64; ++chunks) {
    unsigned char c[8];
    if (!in.read(reinterpret_cast<char*>(c), 8)) break;
    const uint32_t size = le32(c + 4);
    if (std::memcmp(c, "fmt ", 4) == 0 && size >= 16) {
      unsigned char f[16];
      if (!in.read(reinterpret_cast<char*>(f), 16)) break;
      byteRate = le32(f + 8);
      // Skips what an extended format chunk holds past its first 16 bytes, plus the pad byte after
      // an odd size: a size of 18 skips 2 more.
      in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
    } else if (std::memcmp(c, "data", 4) == 0) {
      if (byteRate == 0) break;
      // With 176400 bytes a second, 352800 bytes of sound give 2000 ms, so 4000 ms with the
      // margin.
      return int64_t(size) * 1000 / byteRate + kMarginMs;
    } else {
      in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
    }
  }
  return kUnknownLengthMs;
}

}  // namespace plat
