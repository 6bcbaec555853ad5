#include "contigimport/aceimport.h"

#include "contig/contigdocument.h"
#include "documents/mappedfile.h"
#include "documents/sharedtext.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/plaintext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>

namespace ace {

ImportSettings ImportSettings::fromIni() {
  plat::IniFile ini("Velmora.ini");
  const char* s = "phrap contig editor";
  ImportSettings out;
  out.traceFolder = ini.readString(s, "relative trace directory", "Traces");
  out.phdFolder = ini.readString(s, "relative phd file directory", "phd_Dir");
  out.naming.enabled = ini.readBool(s, "Use a primer naming convention", false);
  out.naming.left = ini.readString(s, "Left side of naming convention", "-");
  out.naming.right = ini.readString(s, "Right side of naming convention", "_");
  return out;
}

namespace {

// The entry of folder named `name` without regard to case, when it is a folder.
std::string subfolderNoCase(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exact = fs::path(folder) / name;
  if (fs::is_directory(exact, ec)) return exact.string();
  std::string found;
  for (auto it = fs::directory_iterator(folder.empty() ? "." : folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // the first in name order, so the same folder is chosen every time
    if (plat::equalsNoCase(entry, name) && it->is_directory(ec) && (found.empty() || entry < found)) found = entry;
  }
  return found.empty() ? std::string() : (fs::path(folder) / found).string();
}

}  // namespace

std::string phrapLayoutFolder(const std::string& aceFolder, const std::string& phrapFolder) {
  std::string folder = aceFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || folder == "/") return {};
  const std::string parent = plat::folderOf(folder);
  if (parent.empty()) return {};
  return subfolderNoCase(parent, phrapFolder);
}

std::string readFolderPrefix(const std::string& aceFolder, const std::string& relativeFolder,
                             const std::string& phrapFolder) {
  const std::string configured = readPathPrefix(aceFolder, relativeFolder);
  if (relativeFolder.empty() || !subfolderNoCase(aceFolder, relativeFolder).empty()) return configured;
  const std::string beside = phrapLayoutFolder(aceFolder, phrapFolder);
  return beside.empty() ? configured : readPathPrefix(beside, "");
}

std::string titleOf(const std::string& path) {
  const std::string name = plat::fileNameOf(path);
  return name.substr(0, name.find('.'));
}

std::string assemblyOf(const contig::seqStruct& row) {
  return row.sourceFile.empty() ? row.title : titleOf(row.sourceFile);
}

namespace {

// Chemistry, dye and time repeat over the reads of a run: a text equal to one of the last
// few different ones shares its bytes.
class RecentTexts {
 public:
  explicit RecentTexts(contig::TextList& list) : list_(list) {}
  void add(std::string_view s) {
    for (size_t k = 0; k < count_; ++k)
      if (list_.stored(at_[k]) == s) {
        list_.pushSameAs(at_[k]);
        return;
      }
    list_.push_back(s);
    at_[next_] = list_.size() - 1;
    next_ = (next_ + 1) % at_.size();
    count_ = std::min(count_ + 1, at_.size());
  }

 private:
  contig::TextList& list_;
  std::array<size_t, 16> at_{};
  size_t count_ = 0, next_ = 0;
};

// A quality array over `text` (entry 0 and every `gap` 255) from the base qualities `base`
// taken in order from entry 1, 255 past their end; out holds text.size() + 1 bytes.
void qualitiesInto(char* out, std::string_view text, char gap, std::string_view base) {
  out[0] = char(contig::kNoQuality);
  size_t next = 1, k = 0;
  while (k < text.size()) {
    const void* g = std::memchr(text.data() + k, gap, text.size() - k);
    const size_t run = (g ? size_t(static_cast<const char*>(g) - text.data()) : text.size()) - k;
    const size_t have = next < base.size() ? std::min(run, base.size() - next) : 0;
    std::memcpy(out + 1 + k, base.data() + next, have);
    std::memset(out + 1 + k + have, contig::kNoQuality, run - have);
    next += run;
    k += run;
    if (k < text.size()) out[1 + k++] = char(contig::kNoQuality);
  }
}

// The contig-long texts of a row: the consensus padded and not, the base qualities and, when
// asked, the quality arrays. In a big file's block (slices of it, which copy nothing and take
// no fresh page each) when there is room, else strings of their own. The record keeps its
// room for the next contig when the block takes copies. Whether the block took them.
bool contigTexts(contig::seqStruct& r, Contig& c, docs::TextBlock* block, bool commitAhead, bool qualityArrays) {
  const size_t padded = c.paddedConsensus.size(), plain = c.consensus.size(), quals = c.qualities.size() + 1;
  const size_t need = padded + plain + quals + (qualityArrays ? plain + 1 + padded + 1 : 0);
  if (block && block->room() >= need) {
    if (commitAhead) block->prepare(need);
    auto put = [&](std::string_view text) {
      std::memcpy(block->cursor(), text.data(), text.size());
      return block->take(text.size());
    };
    r.editTrack = put(c.paddedConsensus);
    r.assemblyConsensus = put(c.consensus);
    char* q = block->cursor();
    q[0] = '\0';
    if (!c.qualities.empty()) std::memcpy(q + 1, c.qualities.data(), c.qualities.size());
    r.baseQualities = block->take(quals);
  } else {
    r.editTrack = docs::SharedText(std::move(c.paddedConsensus));
    r.assemblyConsensus = docs::SharedText(std::move(c.consensus));
    std::string q(quals, '\0');
    std::copy(c.qualities.begin(), c.qualities.end(), q.begin() + 1);
    r.baseQualities = docs::SharedText(std::move(q));
    block = nullptr;
  }
  // The shown text starts as the consensus itself: shared until either is edited.
  r.seqData.sequence = r.assemblyConsensus;
  if (!qualityArrays) return block != nullptr;
  const std::string_view base = r.baseQualities.view();
  auto array = [&](std::string_view text, char gap) {
    if (block) {
      qualitiesInto(block->cursor(), text, gap, base);
      return block->take(text.size() + 1);
    }
    std::string q(text.size() + 1, '\0');
    qualitiesInto(q.data(), text, gap, base);
    return docs::SharedText(std::move(q));
  };
  r.columnQualities = array(r.seqData.sequence.view(), '-');
  r.trackQualities = array(r.editTrack.view(), '*');
  return block != nullptr;
}

// Takes the contig's texts; its tables stay with the parser for the next contig.
std::unique_ptr<contig::seqStruct> rowOf(Contig& c, const std::string& fileTitle, const std::string& path,
                                         const std::string& tracePrefix, const std::string& phdPrefix,
                                         docs::TextBlock* block, bool commitAhead, bool qualityArrays) {
  auto r = std::make_unique<contig::seqStruct>();
  // Each contig is titled by its own name, so the contigs of one file can be told apart;
  // sourceFile keeps the file they share.
  r->title = c.name.empty() ? fileTitle : c.name;
  r->typeName = "DNA";
  r->seqType = 1;
  r->seqData.type = 1;
  const bool inBlock = contigTexts(*r, c, block, commitAhead, qualityArrays);
  r->complemented = c.complemented;
  r->sourceFile = path;
  const int32_t n = int32_t(c.reads.size());
  r->resizeReads(n);
  r->readCount = n;
  // The text lists are filled front to back, each in one block sized for it.
  size_t nameBytes = 0, traceBytes = 0, phdBytes = 0, baseBytes = 0;
  for (const Read& rd : c.reads) {
    baseBytes += rd.paddedText.size();
    nameBytes += rd.name.size();
    traceBytes += rd.chromatFile.empty() ? 4 : rd.chromatFile.size();
    phdBytes += rd.phdFile.empty() ? 4 : rd.phdFile.size();
  }
  for (contig::TextList* l : {&r->readNames, &r->readChem, &r->readDye, &r->readTime, &r->chromatFiles, &r->phdFiles})
    l->clear();
  r->readNames.reserve(size_t(n), nameBytes);
  r->chromatFiles.reserve(size_t(n), traceBytes);
  r->phdFiles.reserve(size_t(n), phdBytes);
  r->chromatFiles.setPrefix(tracePrefix);
  r->phdFiles.setPrefix(phdPrefix);
  for (contig::TextList* l : {&r->readChem, &r->readDye, &r->readTime}) l->reserve(size_t(n), 0);
  RecentTexts chem(r->readChem), dye(r->readDye), when(r->readTime);
  // The reads' bases go in the block beside the contig's texts when there is room: a big
  // file's reads are a hundred thousand texts, each a fresh allocation of its own otherwise.
  // Their strings then stay with the parser for the next contig.
  docs::TextBlock* const bases = inBlock && block->room() >= baseBytes ? block : nullptr;
  if (bases && commitAhead) bases->prepare(baseBytes);
  // A missing file is "none", as joinReadPath gives it.
  auto addPath = [](contig::TextList& list, const std::string& value) {
    if (value.empty())
      list.push_back("none");
    else
      list.pushPrefixed(value);
  };
  for (int32_t i = 0; i < n; ++i) {
    Read& rd = c.reads[size_t(i)];
    const size_t k = size_t(i);
    r->paddedEnd[k] = rd.paddedEnd();
    r->readNames.push_back(rd.name);
    r->readComplemented[k] = rd.complemented ? 1 : 0;
    r->paddedStart[k] = rd.paddedStart;
    if (bases) {
      std::memcpy(bases->cursor(), rd.paddedText.data(), rd.paddedText.size());
      r->readSeqs[k] = bases->take(rd.paddedText.size());
    } else {
      r->readSeqs[k] = std::move(rd.paddedText);
    }
    r->qualClipStart[k] = rd.qualClipStart;
    r->qualClipEnd[k] = rd.qualClipEnd;
    r->alignClipStart[k] = rd.alignClipStart;
    r->alignClipEnd[k] = rd.alignClipEnd;
    addPath(r->chromatFiles, rd.chromatFile);
    addPath(r->phdFiles, rd.phdFile);
    chem.add(rd.chem);
    dye.add(rd.dye);
    when.add(rd.time);
  }
  return r;
}

}  // namespace

namespace {

// Turns the contigs a reading hands over into rows and appends them to the document.
class RowMaker {
 public:
  RowMaker(contig::ContigDocument& doc, const std::string& path, const ImportSettings& settings, uint64_t bytes,
           const RowReady& ready, bool qualityArrays)
      : doc_(doc), path_(path), fileTitle_(titleOf(path)), ready_(ready), qualityArrays_(qualityArrays) {
    // Chosen once per file, so the reads of a file cost no look-ups.
    const std::string folder = plat::folderOf(path);
    tracePrefix_ = readFolderPrefix(folder, settings.traceFolder, kPhrapTraceFolder);
    phdPrefix_ = readFolderPrefix(folder, settings.phdFolder, kPhrapPhdFolder);
    // The contig-long texts and the reads' bases go in one block, committed in large steps
    // as it fills (large pages for a big file) instead of a fresh stretch of small pages each.
    // Where each base has its quality (two bytes of the file at least) they come to less than
    // twice the file (a read's base is one byte in both); a row the block has no room left
    // for, or a file without room for a block, has texts of its own.
    if (bytes >= kBlockFile) {
      try {
        block_ = std::make_unique<docs::TextBlock>(size_t(bytes) * 2, false);
      } catch (const std::bad_alloc&) {
        block_.reset();
      }
    }
    // A block of 32 MB or more is asked for large pages, which the first writes commit one at a
    // time: committing further ahead would only hold more at the peak. A smaller one is
    // committed ahead in one call for some rows at a time instead of a fault every 4 KB.
    commitAhead_ = bytes * 2 < kLargeBlock;
  }
  // Takes each contig as a row; false at the row limit, which stops the reading.
  ContigSink sink() {
    return [this](Contig&& c) {
      std::unique_ptr<contig::seqStruct> row =
          rowOf(c, fileTitle_, path_, tracePrefix_, phdPrefix_, block_.get(), commitAhead_, qualityArrays_);
      if (ready_) ready_(*row);
      if (doc_.addRow(std::move(row))) return true;
      full = true;
      return false;
    };
  }
  // The reading is over: the block's room that no row took goes back.
  void done() {
    if (block_) block_->shrinkToFit();
    block_.reset();
  }
  bool full = false;

 private:
  contig::ContigDocument& doc_;
  const std::string path_;
  const std::string fileTitle_;
  std::string tracePrefix_, phdPrefix_;
  const RowReady ready_;
  const bool qualityArrays_;
  static constexpr uint64_t kBlockFile = uint64_t(512) << 10;  // a mapped block, which gives back its rest
  std::unique_ptr<docs::TextBlock> block_;
  bool commitAhead_ = true;
  static constexpr uint64_t kLargeBlock = uint64_t(32) << 20;
};

// Appends the contigs that read() hands over and takes a failed file's rows out again.
template <class Read>
FileRead readInto(contig::ContigDocument& doc, const std::string& path, RowMaker& rows, Read read) {
  const int before = doc.rowCount();
  const std::optional<Result> result = read();
  rows.done();
  if (!result) {
    doc.message("Error opening " + path);
    return FileRead::Failed;
  }
  if (!result->keepsContigs() && doc.rowCount() > before) {
    std::vector<int> gone;
    for (int i = doc.rowCount() - 1; i >= before; --i) gone.push_back(i);
    doc.deleteRows(gone);
    doc.updateAlignmentLength();
  }
  if (result->outcome == Outcome::Changed) {
    doc.message(docs::changedWhileReadMessage(path));
    return FileRead::Failed;
  }
  if (rows.full) return FileRead::RowLimit;
  const std::string text = message(*result, plat::fileNameOf(path));
  if (text.empty()) return FileRead::Read;
  doc.message(text);
  return result->outcome == Outcome::NoContigs ? FileRead::Read : FileRead::Failed;
}

uint64_t fileBytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

}  // namespace

FileRead ReadAceBytes(contig::ContigDocument& doc, std::string_view bytes, const std::string& path,
                      const ImportSettings& settings) {
  RowMaker rows(doc, path, settings, bytes.size(), {}, false);
  return readInto(doc, path, rows, [&] {
    Result r = parse(bytes, settings.naming, rows.sink());
    // Bytes of a mapped file that was cut short under the reading.
    try {
      docs::throwIfChanged(bytes);
    } catch (const docs::FileChanged&) {
      r.outcome = Outcome::Changed;
    }
    return std::optional<Result>(std::move(r));
  });
}

FileRead ReadAceFile(contig::ContigDocument& doc, const std::string& path, const RowReady& ready, bool qualityArrays) {
  const ImportSettings settings = ImportSettings::fromIni();
  RowMaker rows(doc, path, settings, fileBytes(path), ready, qualityArrays);
  return readInto(doc, path, rows, [&] { return parseFile(path, settings.naming, rows.sink()); });
}

FileRead ImportAceFiles(contig::ContigDocument& doc, const std::vector<std::string>& files, ImportProgress& progress) {
  const int n = int(files.size());
  progress.secondBarStart(std::max(n - 1, 0), "Importing .ace files ...");
  for (int i = 0; i < n; ++i) {
    const FileRead r = ReadAceFile(doc, files[size_t(i)]);
    progress.secondBarPosition(i, std::to_string(int(double(i) / std::max(n - 1, 1) * 100)) + "%");
    if (r == FileRead::RowLimit) return r;
  }
  return FileRead::Read;
}

}  // namespace ace

namespace ace {

void buildQualityArrays(contig::seqStruct& row) {
  const std::string_view base = row.baseQualities.view();
  auto build = [&](std::string_view text, char gap) {
    std::string q(text.size() + 1, '\0');
    qualitiesInto(q.data(), text, gap, base);
    return docs::SharedText(std::move(q));
  };
  row.columnQualities = build(row.seqData.sequence.view(), '-');
  row.trackQualities = build(row.editTrack.view(), '*');
}

}  // namespace ace
