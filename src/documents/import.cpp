#include "documents/import.h"

#include "documents/formatcommon.h"
#include "documents/genbank.h"
#include "documents/mappedfile.h"
#include "documents/projectfile.h"
#include "documents/textformats.h"
#include "platform/dialogs.h"

#include <fstream>
#include <iterator>

namespace docs {

bool isAlignmentKind(FileKind k) {
  using K = FileKind;
  switch (k) {
    case K::Project: case K::Clustal: case K::GenBank: case K::Pir: case K::Fasta:
    case K::Phylip3: case K::Phylip4: case K::Gcg: case K::Raw:
      return true;
    default:
      return false;
  }
}

bool readIntoDocument(AlignDocument& d, FileKind kind, const std::string& path, std::string_view text) {
  using K = FileKind;
  // The text readers copy from the text as they add records: when it is a file that changed
  // meanwhile, what they added goes again.
  fmt::ReadMark mark(d);
  auto takeBackIfChanged = [&] {
    try {
      throwIfChanged(text);
    } catch (const FileChanged&) {
      mark.restore();
      throw;
    }
  };
  bool stays = true;
  try {
    switch (kind) {
      case K::Project: stays = readProject(d, path) == ProjectRead::Read; break;
      case K::Clustal: readClustal(d, path); break;
      case K::GenBank: stays = readGenBank(d, text); break;
      case K::Pir: readPir(d, text); break;
      case K::Fasta: readFasta(d, text); break;
      case K::Phylip3: readPhylip3(d, text); break;
      case K::Phylip4: readPhylip4(d, text); break;
      case K::Gcg: stays = readGcg(d, text); break;
      case K::Raw: readRaw(d, path); break;
      default: return false;
    }
  } catch (...) {
    takeBackIfChanged();
    throw;
  }
  if (!stays) return false;  // closed meanwhile, or refused with a message
  takeBackIfChanged();
  d.modified = true;
  return true;
}

bool importFile(AlignDocument& doc, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    plat::showMessage("File not found");
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return readIntoDocument(doc, detectFileKind(bytes), path, bytes);
}

}  // namespace docs
