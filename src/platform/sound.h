#pragma once
// Playing a wave file to its end (the Windows PlaySound with SND_SYNC). The real player
// runs a Debian command-line player found on PATH (aplay, paplay or pw-play) with the
// file as its own argument, never through a shell; tests swap in a recording double.
#include <string>

namespace plat {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Returns when the sound has finished. A missing file or a machine without a player
  // plays nothing; that is not an error.
  virtual void playSync(const std::string& wavPath) = 0;
};

SoundPlayer& soundPlayer();
void setSoundPlayer(SoundPlayer* p);  // nullptr restores the real player

// The command-line player the real one uses, empty when the machine has none.
std::string locateSoundProgram();

}  // namespace plat
