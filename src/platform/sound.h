#pragma once
// Playing a wave file (the Windows PlaySound). The real player runs a Debian command-line
// player found on PATH (aplay, paplay or pw-play) with the file as its own argument, never
// through a shell, as a child watched from the event loop: nothing waits for it, and one
// that never returns is ended after the sound's own length and a margin. Tests swap in a
// recording double.
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts the sound; `done` follows on the UI thread, always from the event loop, once it
  // has finished, could not play or ran past its time. A missing file or a machine without
  // a player plays nothing; that is not an error. The default plays it through playSync.
  virtual void play(const std::string& wavPath, std::function<void()> done);
  // Plays the sound to its end before returning. Doubles record here; the real player
  // refuses it, as it would hold the thread's windows.
  virtual void playSync(const std::string& wavPath) = 0;
  // Ends the sound that is playing now, if any; its `done` still follows.
  virtual void stop() {}
};

SoundPlayer& soundPlayer();
void setSoundPlayer(SoundPlayer* p);  // nullptr restores the real player

// The command-line player the real one uses, empty when the machine has none.
std::string locateSoundProgram();

// How long the real player lets a sound run: the length its header gives, plus a margin;
// a file whose length cannot be read gets a fixed allowance.
int64_t soundTimeLimitMs(const std::string& wavPath);

}  // namespace plat
