#include "platform/sound.h"

#include "platform/folders.h"
#include "platform/process.h"

#include <QStandardPaths>

namespace plat {

namespace {

class RealPlayer final : public SoundPlayer {
 public:
  void playSync(const std::string& wavPath) override {
    if (wavPath.empty() || !fileExists(wavPath)) return;
    const std::string program = locateSoundProgram();
    if (program.empty()) return;
    // "-q" quiets aplay; the others take the file alone (paplay ends in "aplay" too, and
    // would refuse it).
    std::vector<std::string> args;
    if (fileNameOf(program) == "aplay") args.push_back("-q");
    args.push_back(wavPath);
    processRunner().run({program, args, "", true});
  }
};

RealPlayer& realPlayer() {
  static RealPlayer p;
  return p;
}

SoundPlayer* current = nullptr;

}  // namespace

SoundPlayer& soundPlayer() { return current ? *current : realPlayer(); }
void setSoundPlayer(SoundPlayer* p) { current = p; }

std::string locateSoundProgram() {
  for (const char* name : {"aplay", "paplay", "pw-play"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found.toStdString();
  }
  return std::string();
}

}  // namespace plat
