#pragma once
// The program's message boxes in a bench: counted and kept, never shown (a shown one would
// wait for a user who is not there).
#include "platform/dialogs.h"

#include <optional>
#include <string>

struct QuietDialogs : plat::Dialogs {
  int messages = 0;
  std::string last;  // the last message's text
  plat::Button message(const plat::MessageRequest& r) override {
    ++messages;
    last = r.text;
    return plat::Ok;
  }
  plat::FileAnswer openFile(const plat::FileRequest&) override { return {}; }
  plat::FileAnswer saveFile(const plat::FileRequest&) override { return {}; }
  std::optional<std::string> selectFolder(const std::string&, const std::string&) override { return {}; }
  std::optional<unsigned> chooseColor(unsigned) override { return {}; }
};
