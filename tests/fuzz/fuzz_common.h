#pragma once
// Shared pieces of the fuzz targets: dialogs that answer every box at once, a GUI
// application for the readers that need fonts, and a scratch file for the readers that
// open a path.
#include "platform/dialogs.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzing {

class SilentDialogs : public plat::Dialogs {
 public:
  plat::Button message(const plat::MessageRequest&) override { return plat::Cancel; }
  plat::FileAnswer openFile(const plat::FileRequest&) override { return {}; }
  plat::FileAnswer saveFile(const plat::FileRequest&) override { return {}; }
  std::optional<std::string> selectFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<unsigned> chooseColor(unsigned) override { return std::nullopt; }
};

// Once per process: no message box ever waits for a user.
inline void setUp(bool gui = false) {
  static SilentDialogs dialogs;
  static bool done = false;
  if (!done) {
    plat::setDialogs(&dialogs);
    done = true;
  }
  if (gui && !QGuiApplication::instance()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }
}

inline std::string_view bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input as a file of this process, for the readers that take a path. The files go when
// the process ends normally: a replay run by the tests leaves nothing behind.
inline std::string scratchFile(std::string_view content, const char* extension) {
  struct Files {
    std::set<std::string> paths;
    ~Files() {
      for (const std::string& p : paths) std::remove(p.c_str());
    }
  };
  static Files files;
  static const std::string base = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-fuzz-" + std::to_string(getpid());
  }();
  const std::string path = base + extension;
  files.paths.insert(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(), std::streamsize(content.size()));
  return path;
}

}  // namespace fuzzing
