#include "documents/formatcommon.h"

#include "documents/textformats.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/text.h"


namespace docs::fmt {

void finishRead(AlignDocument& doc) {
  doc.showSequenceCount();
  doc.host().repaintSequences();
  doc.modified = false;
}

bool consensusQuestion(const AlignDocument& doc) {
  if (!doc.hasConsensusRow()) return true;
  return plat::messageBox(
             "This document contains a consensus sequence.\n"
             "Because this sequence may contain non-standard characters,\n"
             "the consesus sequence(s) will not be saved in this format.\n"
             "To save a consensus sequence, you must save in Tervala format.\n"
             "Continue with save?",
             "Confirmation", plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
}

bool saveBytes(const std::string& path, std::string_view bytes) {
  if (plat::writeFileAtomic(path, bytes)) return true;
  plat::showMessage("Unable to Save File in specified location");
  return false;
}

void finishWrite(AlignDocument& doc, const std::string& path, int32_t code, bool repaint) {
  if (repaint) doc.host().repaintSequences();
  doc.formatCode = code;
  doc.modified = false;
  doc.fileName = path;
}

void tooManySequences() {
  plat::showMessage("This file holds more sequences than the " + std::to_string(kMaxSequences) +
                    " supported; nothing was read.");
  throw plat::SilentAbort();
}

int32_t toInt(std::string_view s) {
  auto v = plat::parseInt(s);
  if (!v) throw plat::Error("'" + std::string(s) + "' is not a valid integer value");
  return *v;
}

}  // namespace docs::fmt

namespace docs {

std::string stripGapChars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '-' && c != '~' && c != '.') out.push_back(c);
  return out;
}

}  // namespace docs
