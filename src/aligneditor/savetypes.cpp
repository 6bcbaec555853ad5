#include "aligneditor/savetypes.h"

#include "aligneditor/TAlignForm.h"
#include "documents/aligndocument.h"
#include "documents/genbank.h"
#include "documents/projectfile.h"
#include "documents/textformats.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/startfolder.h"
#include "settings/prefkeys.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace savetypes {

namespace {

// The Save As dialog's types; index k + 1 is the filter index the settings store.
struct SaveType {
  const char* description;
  const char* patterns;
  const char* extension;
  const char* format;  // as a question names it
};
constexpr SaveType kSaveTypes[] = {
    {"GenBank Files (*.gb, *.gbk, *.gen, *.gnk)", "*.gbk; *.gen; *.gb; *.gnk", ".gb", "GenBank"},
    {"Phylip 4 (*.phy)", "*.phy", ".phy", "Phylip 4"},
    {"Phylip 3.2 (*.phy)", "*.phy", ".phy", "Phylip 3.2"},
    {"NBRF/PIR (*.nbr, *.pir)", "*.pir; *.nbr", ".pir", "NBRF/PIR"},
    {"Fasta (*.fas, *.fasta, *.fa, *.fst, *.fsa)", "*.fas; *.fasta; *.fa; *.fst; *.fsa", ".fas", "Fasta"},
    {"Text Files (*.txt)", "*.txt", ".txt", "text"},
    {"Tervala Project (*.tvl)", "*.tvl", ".tvl", "Tervala Project"},
    {"All Files (*.*)", "*.*", "", ""},
};

// Extensions of formats that no Save As type writes: a name carrying one is renamed to the
// chosen type's, so one format is never written under another's name, and the user is
// asked first. Those the readseq export writes say so.
struct ForeignFormat {
  const char* extension;
  const char* format;
  bool readseqWrites;
};
constexpr ForeignFormat kForeignFormats[] = {
    {".aln", "Clustal", false},          {".msf", "MSF", true},
    {".nex", "NEXUS", true},             {".pau", "PAUP/NEXUS", true},
    {".gcg", "GCG", true},               {".seq", "GCG", false},
    {".emb", "EMBL", true},              {".stn", "IG/Stanford", true},
    {".ig", "IG/Stanford", true},        {".sdr", "DNAStrider", true},
    {".fch", "Fitch", true},             {".asn", "ASN.1", true},
    {".cod", "PIR/CODATA", true},        {".cda", "PIR/CODATA", true},
    {".abi", "ABI trace", false},        {".ab1", "ABI trace", false},
    {".scf", "SCF trace", false},        {".ace", "ace assembly", false},
    {".caf", "CAF assembly", false},     {".pmd", "plasmid map", false},
    {".dnd", "tree", false},             {".ph", "tree", false},
    {".tre", "tree", false},
};

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The chosen name with the type's extension added when it has none of its own; empty
// when the name is a folder. A dot counts only after the last separator and before the
// last character.
std::string completeWith(std::string name, const std::string& extension) {
  const int n = int(name.size());
  if (n == 0 || isSeparator(name.back())) return {};
  bool dotSeen = false;
  for (int i = n - 2; i >= 1; --i) {
    if (name[size_t(i)] == '.') {
      dotSeen = true;
      break;
    }
    if (isSeparator(name[size_t(i)])) break;
  }
  if (dotSeen) return name;
  if (name.back() == '.') name.pop_back();
  return name + extension;
}

// Whether Save As type k (from 1) takes the name by its extension.
bool typeTakes(int k, const std::string& name) { return plat::filterTakes(filter(), k, name); }

// Of an extension as plat::extensionOf gives it (lower case).
const ForeignFormat* foreignFormat(const std::string& extension) {
  for (const ForeignFormat& f : kForeignFormats)
    if (extension == f.extension) return &f;
  return nullptr;
}

}  // namespace

std::string filter() {
  std::string f;
  for (const SaveType& t : kSaveTypes) {
    if (!f.empty()) f += '|';
    f += std::string(t.description) + '|' + t.patterns;
  }
  return f;
}

std::string completeName(const std::string& name, int filterIndex) {
  const int k = filterIndex >= 1 && filterIndex <= int(std::size(kSaveTypes)) ? filterIndex - 1 : kAllFilesFilter - 1;
  return completeWith(name, kSaveTypes[k].extension);
}

std::string nameForType(const std::string& name, int filterIndex) {
  if (filterIndex < 1 || filterIndex >= kAllFilesFilter) return name;
  const std::string e = plat::extensionOf(name);
  if (e.empty() || typeTakes(filterIndex, name) || !foreignFormat(e)) return name;
  return name.substr(0, name.size() - e.size()) + kSaveTypes[filterIndex - 1].extension;
}

Target resolveTarget(const std::string& typed, int filterIndex) {
  if (typed.empty() || isSeparator(typed.back())) return {{}, filterIndex};
  const bool chosen = filterIndex >= 1 && filterIndex < kAllFilesFilter;
  const std::string e = plat::extensionOf(typed);
  if (!e.empty()) {
    if (chosen && typeTakes(filterIndex, typed)) return {typed, filterIndex};
    for (int k = 1; k < kAllFilesFilter; ++k)
      if (typeTakes(k, typed)) return {typed, k};
  }
  if (!chosen) return {typed, filterIndex};  // "All Files" and no type's extension: open
  const std::string ext = kSaveTypes[filterIndex - 1].extension;
  if (!e.empty() && foreignFormat(e)) return {typed.substr(0, typed.size() - e.size()) + ext, filterIndex, e};
  std::string name = typed;
  if (name.back() == '.') name.pop_back();  // the dot is not doubled
  return {name + ext, filterIndex};
}

std::string formatOfExtension(const std::string& extension) {
  if (extension.empty()) return {};
  for (int k = 1; k < kAllFilesFilter; ++k)
    if (typeTakes(k, "x" + extension)) return kSaveTypes[k - 1].format;
  const ForeignFormat* f = foreignFormat(extension);
  return f ? f->format : "";
}

int filterForFormat(int32_t code) {
  switch (code) {
    case docs::FormatGenBank: return 1;
    case docs::FormatPhylip4: return 2;
    case docs::FormatPhylip3: return 3;
    case docs::FormatPir: return 4;
    case docs::FormatFasta: return 5;
    case docs::FormatProject: return 7;
    default: return 0;
  }
}

bool openableForWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // Named as every failed save names its file.
  plat::showMessage(std::string(kPermissionDenied) + "\n\n" + path);
  return false;
}

bool askTextLayout(QWidget* owner, int& residuesPerRow, int& titleChars) {
  residuesPerRow = 60;
  titleChars = 10;
  if (const auto& ask = TAlignForm::saveHooks().askTextLayout) return ask(owner, residuesPerRow, titleChars);
  return true;
}

bool writeAlignment(QWidget* owner, docs::AlignDocument& d, int filterIndex, const std::string& path) {
  switch (filterIndex) {
    case 1: return docs::writeGenBank(d, path);
    case 2: return docs::writePhylip4(d, path);
    case 3: return docs::writePhylip3(d, path);
    case 4: return docs::writePir(d, path);
    case 5: return docs::writeFasta(d, path);
    case kTextFilter: {
      int residuesPerRow = 60, titleChars = 10;
      if (!askTextLayout(owner, residuesPerRow, titleChars)) return false;
      return docs::writeFormattedText(d, path, residuesPerRow, titleChars);
    }
    default: return docs::writeProject(d, path);
  }
}

namespace {

// The answer with its name and type resolved; No to a question gives no answer. A name
// typed for a format these types cannot write is asked about first, naming the format and
// the file that would be written instead; when the name had to change onto a file that
// exists, the user is asked about replacing it (the dialog asked about the typed one).
std::optional<plat::FileAnswer> resolved(plat::FileAnswer a) {
  const Target t = resolveTarget(a.files.front(), a.filterIndex);
  if (const ForeignFormat* f = t.foreignExtension.empty() ? nullptr : foreignFormat(t.foreignExtension)) {
    const std::string text = std::string("Save As cannot write ") + f->format + " files (" + t.foreignExtension + ")" +
                             (f->readseqWrites ? "; the export through readseq writes them." : ".") +
                             "\nSave the alignment in " + kSaveTypes[t.filterIndex - 1].format + " format as\n" +
                             t.name + "?";
    if (plat::messageBox(text, "Confirm Save As", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return std::nullopt;
  }
  if (!t.name.empty() && t.name != a.files.front() && plat::fileExists(t.name) &&
      plat::messageBox(t.name + " already exists.\nDo you want to replace it?", "Confirm Save As", plat::Yes | plat::No,
                       plat::Icon::Warning) != plat::Yes)
    return std::nullopt;
  a.files.front() = t.name;
  a.filterIndex = t.filterIndex;
  return a;
}

}  // namespace

std::optional<plat::FileAnswer> askSaveTarget(const std::string& folder, const std::string& name,
                                              const std::function<void()>& answered, int ownType) {
  for (;;) {
    plat::FileRequest r;
    {
      plat::IniFile ini("Velmora.ini");
      r.title = "Save Alignment ...";
      r.filter = filter();
      r.filterIndex = ownType >= 1 && ownType < kAllFilesFilter ? ownType
                                                                 : settings::readInt(ini, settings::keys::SaveFileFilter);
      // Beside the document; an untitled one's beside the last file used in this run, else
      // where the last run saved or last opened.
      const std::string last = plat::lastUsedFolder();
      r.initialDir = !folder.empty() ? folder
                     : !last.empty() ? last
                                     : settings::dialogFolder(ini, settings::keys::SaveFileDirectory);
      if (!name.empty()) r.fileName = nameForType(name, r.filterIndex);
    }
    plat::FileAnswer chosen = plat::dialogs().saveFile(r);
    if (chosen.files.empty()) return std::nullopt;
    if (answered) answered();
    const auto a = resolved(chosen);
    if (!a) continue;
    {
      plat::IniFile ini("Velmora.ini");
      settings::write(ini, settings::keys::SaveFileFilter, a->filterIndex);
      settings::write(ini, settings::keys::SaveFileDirectory, plat::folderOf(chosen.files.front()));
    }
    if (a->files.front().empty() || (a->filterIndex >= 1 && a->filterIndex < kAllFilesFilter)) return a;
    plat::showMessage(kChooseType);
  }
}

std::optional<plat::FileAnswer> askExportTarget(const std::string& folder) {
  plat::FileRequest r;
  r.title = "Save Alignment ...";
  r.filter = filter();
  r.initialDir = folder;
  plat::FileAnswer chosen = plat::dialogs().saveFile(r);
  if (chosen.files.empty()) return std::nullopt;
  const auto a = resolved(chosen);
  if (!a || a->files.front().empty()) return std::nullopt;
  if (a->filterIndex < 1 || a->filterIndex >= kAllFilesFilter) {
    plat::showMessage(kChooseType);
    return std::nullopt;
  }
  return a;
}

}  // namespace savetypes
