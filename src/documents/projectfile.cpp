// The project file: reading all three versions, writing the current one.
#include "documents/projectfile.h"

#include "documents/featurekeys.h"
#include "documents/formatcommon.h"
#include "documents/mappedfile.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace docs {

namespace {

// ---------------------------------------------------------------- primitives

// Why a document cannot be written as a project file.
struct Unwritable {
  std::string what;
};

class Out {
 public:
  std::string bytes;
  void i32(int32_t v) {
    const auto u = uint32_t(v);
    const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
    bytes.append(b, 4);
  }
  void f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) bytes += char(u >> (8 * i));
  }
  void u8(uint8_t v) { bytes += char(v); }
  void flag(bool v) { i32(v ? 1 : 0); }
  void text(std::string_view s) {
    if (s.size() > size_t(INT32_MAX)) throw Unwritable{"a text of more than 2 GiB"};
    i32(int32_t(s.size()));
    bytes.append(s);
  }
  void putAt(size_t at, int32_t v) {
    const auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(u >> (8 * i));
  }
};

// What is wrong with a file, and where.
struct Damaged {
  std::string what;
  size_t at;
};

class In {
 public:
  explicit In(std::string_view b, size_t pos = 0) : b_(b), pos_(pos) {}
  size_t pos() const { return pos_; }
  void seek(size_t p) { pos_ = p; }
  bool atEnd() const { return pos_ >= b_.size(); }
  size_t left() const { return pos_ < b_.size() ? b_.size() - pos_ : 0; }
  std::string_view peek(size_t count) const { return b_.substr(std::min(pos_, b_.size()), count); }

  void need(size_t count, const std::string& what) const {
    if (left() < count) throw Damaged{"the file ends inside " + what, pos_};
  }
  int32_t i32(const std::string& what) {
    need(4, what);
    const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + pos_);
    pos_ += 4;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
  }
  double f64(const std::string& what) {
    need(8, what);
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b_[pos_ + size_t(i)]);
    pos_ += 8;
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  uint8_t u8(const std::string& what) {
    need(1, what);
    return static_cast<uint8_t>(b_[pos_++]);
  }
  // A text, cut at its first zero byte. `emptyWhenNegative`: a length below 1 means an
  // empty text (the places where the format allows it); elsewhere a negative length is damage.
  std::string_view text(const std::string& what, bool emptyWhenNegative = false) {
    const size_t at = pos_;
    const int32_t len = i32(what);
    if (len < 0) {
      if (emptyWhenNegative) return {};
      throw Damaged{"a negative text length in " + what, at};
    }
    need(size_t(len), what);
    std::string_view s = b_.substr(pos_, size_t(len));
    pos_ += size_t(len);
    const size_t z = s.find('\0');
    return z == std::string_view::npos ? s : s.substr(0, z);
  }

 private:
  std::string_view b_;
  size_t pos_;
};

// ---------------------------------------------------------------- the file, checked

constexpr size_t kMinRecordV1 = 60;  // thirteen empty texts, the class and the flag
constexpr size_t kMinFeature = 33;
constexpr size_t kMinGroup = 20;
constexpr size_t kMinMarker = 24;
constexpr size_t kMinAnchor = 12;
constexpr size_t kMinNode = 37;

// A section after the trees that older readers never reach: the keys of each record's last
// GenBank feature import, so that a GenBank save after the project is reopened still tells
// the table's entries the features came from (deleted ones included) from the others.
constexpr std::string_view kImportedKeysTag = "Imported feature keys";

struct FileRecord {
  std::string_view title, residues, type;
  std::string_view importedKeys;  // from the closing section, when the file has it
  int32_t residueClass = 0;
  std::string_view locus, definition, accession, pidNid, dbSource, keywords, source, reference, comment, features;
  bool consensus = false;
  int32_t group = -1;
  std::vector<annotationStruct> annotations;
  bool locked = false;
};

struct FileGroup {
  int32_t color = 0;
  std::string_view description, name;
  bool lock = false;
};

struct ProjectImage {
  int version = 1;
  int32_t seqMask = -1, numberingMask = -1, structureMask = -1;
  std::vector<FileRecord> records;
  std::vector<FileGroup> groups;
  std::vector<Marker> markers;
  std::vector<Anchor> anchors;
  std::vector<Tree> trees;
};

std::string recordName(int32_t i) { return "record " + std::to_string(i + 1); }

void checkIndex(int32_t index, int32_t count, const std::string& what, size_t at) {
  if (index != -1 && (index < 0 || index >= count))
    throw Damaged{what + " " + std::to_string(index) + " is outside the " + std::to_string(count) + " there are",
                  at};
}

void readRecord(In& in, ProjectImage& img, int32_t i, int32_t n) {
  const std::string where = recordName(i);
  FileRecord r;
  r.title = in.text(where);
  r.residues = in.text(where);
  r.type = in.text(where);
  r.residueClass = in.i32(where);
  for (std::string_view* h : {&r.locus, &r.definition, &r.accession, &r.pidNid, &r.dbSource, &r.keywords,
                              &r.source, &r.reference, &r.comment, &r.features})
    *h = in.text(where);
  r.consensus = in.i32(where) != 0;
  if (img.version >= 2) {
    r.group = in.i32(where);
    const size_t countAt = in.pos();
    const int32_t count = in.i32(where);
    if (count > 0) {
      if (in.left() / kMinFeature < size_t(count))
        throw Damaged{std::to_string(count) + " features in " + where + " do not fit in the file", countAt};
      r.annotations.resize(size_t(count));
      for (auto& a : r.annotations) {
        a.alignStart = in.i32(where);
        a.alignEnd = in.i32(where);
        a.trueStart = in.i32(where);
        a.trueEnd = in.i32(where);
        a.color = in.i32(where);
        a.shape = int32_t(int8_t(in.u8(where)));
        a.description = std::string(in.text(where, true));
        const size_t keyAt = in.pos();
        a.keyIndex = in.i32(where);
        if (a.keyIndex < 0 || a.keyIndex > 67)
          throw Damaged{"feature key " + std::to_string(a.keyIndex) + " in " + where + " is not one of the 68",
                        keyAt};
        a.name = std::string(in.text(where, true));
      }
    }
    r.locked = in.i32(where) != 0;
    const size_t rnaAt = in.pos();
    const int32_t rna = in.i32(where);
    if (img.version == 3 && rna != -1) {
      checkIndex(rna, n, "the structure mask record of " + where, rnaAt);
      img.structureMask = rna;
    }
    in.i32(where);  // reserved
  }
  img.records.push_back(std::move(r));
}

void readSections(In& in, ProjectImage& img) {
  const size_t groupAt = in.pos();
  const int32_t g = in.i32("the group count");
  if (g < 0 || in.left() / kMinGroup < size_t(g))
    throw Damaged{"a group count of " + std::to_string(g) + " does not fit in the file", groupAt};
  img.groups.resize(size_t(g));
  for (auto& grp : img.groups) {
    grp.color = in.i32("a group");
    grp.description = in.text("a group", true);
    grp.name = in.text("a group", true);
    grp.lock = in.i32("a group") != 0;
    const int32_t members = in.i32("a group");
    // Member lists follow the records' group numbers; the stored places are only passed.
    if (members > 0) {
      if (in.left() / 4 < size_t(members)) throw Damaged{"the file ends inside a group's members", in.pos()};
      in.seek(in.pos() + 4 * size_t(members));
    }
  }
  const int32_t k = in.i32("the marker count");
  if (k > 0) {
    if (in.left() / kMinMarker < size_t(k)) throw Damaged{"the file ends inside the markers", in.pos()};
    img.markers.resize(size_t(k));
    for (auto& m : img.markers) {
      m.column = in.f64("a marker");
      m.row = in.f64("a marker");
      m.inRuler = in.i32("a marker") != 0;
      m.hint = std::string(in.text("a marker", true));
    }
  }
  if (in.atEnd()) return;  // anchors and trees are optional
  const int32_t c = in.i32("the anchor count");
  if (c > 0) {
    if (in.left() / kMinAnchor < size_t(c)) throw Damaged{"the file ends inside the anchors", in.pos()};
    img.anchors.resize(size_t(c));
    for (auto& a : img.anchors) {
      a.placementColumn = in.i32("an anchor");
      a.anchoredColumn = in.i32("an anchor");
      a.hint = std::string(in.text("an anchor", true));
    }
  }
  if (in.atEnd()) return;
  const size_t treesAt = in.pos();
  const int32_t t = in.i32("the tree count");
  if (t > kMaxTrees) throw Damaged{std::to_string(t) + " trees, more than the 50 a document can keep", treesAt};
  for (int32_t ti = 0; ti < t; ++ti) {
    const std::string where = "tree " + std::to_string(ti + 1);
    const size_t countAt = in.pos();
    const int32_t p = in.i32(where);
    if (p < 0 || in.left() / kMinNode < size_t(p))
      throw Damaged{"a node count of " + std::to_string(p) + " in " + where + " does not fit in the file", countAt};
    Tree tree;
    tree.nodes.resize(size_t(p));
    for (auto& node : tree.nodes) {
      node.leaf = in.u8(where) != 0;
      node.x = in.f64(where);
      node.y = in.f64(where);
      node.branchLength = in.f64(where);
      const size_t parentAt = in.pos();
      node.parent = in.i32(where);
      checkIndex(node.parent, p, "the parent node of a node in " + where, parentAt);
      const size_t qAt = in.pos();
      const int32_t childCount = in.i32(where);
      if (childCount < 0 || childCount > p)
        throw Damaged{"a node in " + where + " has " + std::to_string(childCount) + " children", qAt};
      node.children.resize(size_t(childCount));
      for (auto& child : node.children) {
        const size_t childAt = in.pos();
        child = in.i32(where);
        checkIndex(child, p, "a child node in " + where, childAt);
      }
      node.label = std::string(in.text(where, true));
    }
    img.trees.push_back(std::move(tree));
  }
  // Other bytes after the trees are passed over, as they always were.
  if (in.left() < 4 + kImportedKeysTag.size()) return;
  if (in.i32("") != int32_t(kImportedKeysTag.size()) || in.peek(kImportedKeysTag.size()) != kImportedKeysTag) return;
  in.seek(in.pos() + kImportedKeysTag.size());
  const size_t countAt = in.pos();
  const int32_t count = in.i32("the imported feature keys");
  if (count != int32_t(img.records.size()))
    throw Damaged{"imported feature keys for " + std::to_string(count) + " records, not " +
                      std::to_string(img.records.size()),
                  countAt};
  for (FileRecord& r : img.records) r.importedKeys = in.text("the imported feature keys");
}

ProjectImage parseProject(std::string_view b) {
  if (b.size() < kProjectHeaderSize) throw Damaged{"the file is shorter than a project file's header", 0};
  ProjectImage img;
  img.version = projectVersion(b.substr(0, 24));
  In in(b, 24);
  const int32_t n = in.i32("the header");
  img.seqMask = in.i32("the header");
  img.numberingMask = in.i32("the header");
  if (n < 0 || (b.size() - kProjectHeaderSize) / 4 < size_t(n))
    throw Damaged{"a record count of " + std::to_string(n) + " does not fit in the file", 24};
  checkIndex(img.seqMask, n, "the sequence mask record", 28);
  checkIndex(img.numberingMask, n, "the numbering mask record", 32);
  img.records.reserve(size_t(n));
  size_t sections = kProjectHeaderSize;
  // Records lie back to back in every file a writer makes; offsets that make records share
  // bytes would let a small file expand into copies far beyond its size.
  const size_t recordRoom = b.size() - kProjectHeaderSize - 4 * size_t(n);
  size_t recordBytes = 0;
  // Past a cut every record reads as empty texts of zeros: the read stops at the first sign.
  const PassedPages watch(b);
  for (int32_t i = 0; i < n; ++i) {
    watch.stopIfCut();
    In table(b, kProjectHeaderSize + 4 * size_t(i));
    const int32_t offset = table.i32("the offset table");
    if (offset < 0 || size_t(offset) >= b.size() || b.size() - size_t(offset) < kMinRecordV1)
      throw Damaged{"the offset " + std::to_string(offset) + " of " + recordName(i) + " is past the end of the file",
                    kProjectHeaderSize + 4 * size_t(i)};
    in.seek(size_t(offset));
    readRecord(in, img, i, n);
    sections = in.pos();
    recordBytes += sections - size_t(offset);
    if (recordBytes > recordRoom)
      throw Damaged{"the records overlap: " + recordName(i) + " shares its bytes with another", size_t(offset)};
  }
  if (img.version >= 2) {
    in.seek(sections);
    readSections(in, img);
    for (int32_t i = 0; i < n; ++i)
      checkIndex(img.records[size_t(i)].group, int32_t(img.groups.size()), "the group of " + recordName(i), 0);
  }
  return img;
}

// ---------------------------------------------------------------- into the document

void addRecords(AlignDocument& doc, const ProjectImage& img, int groupBase) {
  DocumentHost& host = doc.host();
  const std::string total = std::to_string(img.records.size());
  for (const FileRecord& r : img.records) {
    HeaderTexts h{std::string(r.locus),    std::string(r.definition), std::string(r.accession),
                  std::string(r.pidNid),   std::string(r.dbSource),   std::string(r.keywords),
                  std::string(r.source),   std::string(r.reference),  std::string(r.comment),
                  std::string(r.features)};
    seqStruct& s = doc.addSequence(std::string(r.title), std::string(r.residues), std::string(r.type),
                                   r.residueClass, std::move(h));
    s.consensusRow = r.consensus;
    if (img.version >= 2) {
      s.groupIndex = r.group == -1 ? -1 : r.group + groupBase;
      s.annotations = r.annotations;
      s.gapsLocked = r.locked;
    }
    s.importedFeatureKeys = std::string(r.importedKeys);
    const int count = doc.seqCount();
    if (count % 100 == 0) {
      host.showSequenceCount(std::to_string(count) + " sequences loaded of " + total + " ...");
      host.processMessages();
    }
    if (!doc.loading) break;
  }
}

void addSections(AlignDocument& doc, ProjectImage& img, int base, int added) {
  for (const FileGroup& g : img.groups) {
    groupStruct grp;
    grp.color = g.color;
    grp.description = std::string(g.description);
    grp.name = std::string(g.name);
    grp.lockAlignment = g.lock;
    doc.groups.push_back(std::move(grp));
  }
  doc.rebuildGroupMembers();
  if (!img.markers.empty()) doc.markers = std::move(img.markers);
  if (!img.anchors.empty()) doc.anchors = std::move(img.anchors);
  const size_t room = size_t(kMaxTrees) - std::min(doc.trees.size(), size_t(kMaxTrees));
  if (img.trees.size() > room) plat::showMessage("You have reached the limit for number of associated trees (50)");
  for (size_t t = 0; t < img.trees.size() && t < room; ++t) doc.trees.push_back(std::move(img.trees[t]));

  // Indexes in the file count from its first record; only records actually added count.
  auto shifted = [&](int32_t index) { return index >= 0 && index < added ? index + base : -1; };
  if (img.seqMask != -1 && shifted(img.seqMask) != -1) doc.seqMaskIndex = shifted(img.seqMask);
  if (img.numberingMask != -1 && shifted(img.numberingMask) != -1) doc.numberingMaskIndex = shifted(img.numberingMask);
  if (img.structureMask != -1 && shifted(img.structureMask) != -1)
    doc.structureMask = doc.seqs[size_t(shifted(img.structureMask))].get();
}

void finishProjectRead(AlignDocument& doc) {
  doc.showSequenceCount();
  doc.host().repaintSequences();
  doc.modified = false;
}

}  // namespace

int projectVersion(std::string_view magic) {
  std::string upper(magic.substr(0, 24));
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  int version = 1;
  if (upper == "**TERVALA PROJECT FILE02") version = 2;
  if (magic.substr(0, 24) == kProjectMagic3) version = 3;
  return version;
}

ProjectRead readProject(AlignDocument& doc, const std::string& path) {
  const MappedFile file(path);
  return readProject(doc, file);
}

ProjectRead readProject(AlignDocument& doc, const MappedFile& file) {
  const std::string& path = file.path();
  if (!file.ok()) {
    plat::showMessage("Error opening " + path);
    return ProjectRead::Refused;
  }
  ProjectImage img;
  try {
    img = parseProject(file.text());
  } catch (const Damaged& d) {
    // A file cut short looks damaged: the cut is what to report.
    file.throwIfChanged();
    plat::showMessage("The project file " + path + " is damaged: " + d.what + " (at byte " + std::to_string(d.at) +
                      "). Nothing was read.");
    return ProjectRead::Refused;
  } catch (const std::bad_alloc&) {
    file.throwIfChanged();
    plat::showMessage("The project file " + path + " is too big to read. Nothing was read.");
    return ProjectRead::Refused;
  }
  // Everything is read before the document changes: a file that changed meanwhile adds nothing.
  file.throwIfChanged();

  // The records' texts are copied from the file as they are added: a file cut short meanwhile
  // gives zeros, and what was added goes again.
  fmt::ReadMark mark(doc);
  const int base = doc.seqCount();
  const int groupBase = int(doc.groups.size());
  doc.loading = true;
  try {
    addRecords(doc, img, groupBase);
  } catch (...) {
    if (file.changed()) {
      mark.restore();
      throw FileChanged(path);
    }
    // The limit refusal: the records added stay, without the groups that were not added.
    for (int i = base; i < doc.seqCount(); ++i) doc[i].groupIndex = -1;
    doc.loading = false;
    finishProjectRead(doc);
    throw;
  }
  addSections(doc, img, base, doc.seqCount() - base);
  if (doc.loading && file.changed()) {
    mark.restore();
    throw FileChanged(path);
  }
  finishProjectRead(doc);
  const bool closed = !doc.loading;
  if (closed) doc.host().closeWindow();
  doc.loading = false;
  return closed ? ProjectRead::Closed : ProjectRead::Read;
}

std::string projectBytes(const AlignDocument& doc) {
  Out out;
  const int n = doc.seqCount();
  size_t total = kProjectHeaderSize + 4 * size_t(n);
  for (const auto& s : doc.seqs) total += 80 + s->data.residues.size() + s->title.size() + s->features.size();
  out.bytes.reserve(total);
  out.bytes.append(kProjectMagic3);
  out.i32(n);
  out.i32(doc.seqMaskIndex);
  out.i32(doc.numberingMaskIndex);
  out.bytes.resize(kProjectHeaderSize + 4 * size_t(n), '\0');

  for (int i = 0; i < n; ++i) {
    const seqStruct& s = doc[i];
    // Offsets are signed 32-bit: a record starting past 2 GiB has none the reader takes.
    if (out.bytes.size() > size_t(INT32_MAX))
      throw Unwritable{"record " + std::to_string(i + 1) + " (\"" + s.title + "\") would start past 2 GiB"};
    out.putAt(kProjectHeaderSize + 4 * size_t(i), int32_t(out.bytes.size()));
    out.text(s.title);
    out.text(s.data.residues.view());
    out.text(s.typeText);
    out.i32(s.data.residueClass);
    for (const std::string* h : {&s.locus, &s.definition, &s.accession, &s.pidNid, &s.dbSource, &s.keywords,
                                 &s.source, &s.reference, &s.comment, &s.features})
      out.text(*h);
    out.flag(s.consensusRow);
    out.i32(s.groupIndex);
    out.i32(s.annotationCount());
    for (const auto& a : s.annotations) {
      if (a.keyIndex < 0 || a.keyIndex >= kFeatureKeyCount)
        throw Unwritable{"record " + std::to_string(i + 1) + " (\"" + s.title + "\") has a feature with key number " +
                         std::to_string(a.keyIndex) + ", outside the " + std::to_string(kFeatureKeyCount) + " keys"};
      out.i32(a.alignStart);
      out.i32(a.alignEnd);
      out.i32(a.trueStart);
      out.i32(a.trueEnd);
      out.i32(a.color);
      out.u8(uint8_t(a.shape));
      out.text(a.description);
      out.i32(a.keyIndex);
      out.text(a.name);
    }
    out.flag(s.gapsLocked);
    out.i32(doc.structureMask == &s ? i : -1);
    out.i32(0);
  }

  // Member places come from the records' group numbers, in record order.
  std::vector<std::vector<int32_t>> members(doc.groups.size());
  for (int i = 0; i < n; ++i) {
    const int g = doc[i].groupIndex;
    if (g >= 0 && g < int(members.size())) members[size_t(g)].push_back(i);
  }
  out.i32(int32_t(doc.groups.size()));
  for (size_t g = 0; g < doc.groups.size(); ++g) {
    const groupStruct& grp = doc.groups[g];
    out.i32(grp.color);
    out.text(grp.description);
    out.text(grp.name);
    out.flag(grp.lockAlignment);
    const int m = grp.memberCount();
    out.i32(m);
    for (int p = 0; p < m; ++p) out.i32(p < int(members[g].size()) ? members[g][size_t(p)] : -1);
  }

  out.i32(int32_t(doc.markers.size()));
  for (const auto& m : doc.markers) {
    out.f64(m.column);
    out.f64(m.row);
    out.flag(m.inRuler);
    out.text(m.hint);
  }
  out.i32(int32_t(doc.anchors.size()));
  for (const auto& a : doc.anchors) {
    out.i32(a.placementColumn);
    out.i32(a.anchoredColumn);
    out.text(a.hint);
  }
  const size_t trees = std::min(doc.trees.size(), size_t(kMaxTrees));
  out.i32(int32_t(trees));
  for (size_t t = 0; t < trees; ++t) {
    const Tree& tree = doc.trees[t];
    const auto p = int32_t(tree.nodes.size());
    auto inside = [p](int32_t index) { return index >= 0 && index < p ? index : -1; };
    out.i32(p);
    for (const auto& node : tree.nodes) {
      out.u8(node.leaf ? 1 : 0);
      out.f64(node.x);
      out.f64(node.y);
      out.f64(tree.lengthsMissing ? -1.0 : node.branchLength);
      out.i32(inside(node.parent));
      out.i32(int32_t(node.children.size()));
      for (int32_t child : node.children) out.i32(inside(child));
      out.text(node.label);
    }
  }
  if (std::any_of(doc.seqs.begin(), doc.seqs.end(), [](const auto& s) { return !s->importedFeatureKeys.empty(); })) {
    out.text(kImportedKeysTag);
    out.i32(n);
    for (const auto& s : doc.seqs) out.text(s->importedFeatureKeys);
  }
  return std::move(out.bytes);
}

bool writeProject(AlignDocument& doc, const std::string& path) {
  // What the reader would refuse is refused here, before the file is replaced.
  std::string bytes;
  try {
    bytes = projectBytes(doc);
  } catch (const Unwritable& u) {
    plat::showMessage("The document cannot be saved as a project file: " + u.what + ". The file was not changed.");
    return false;
  }
  if (!fmt::saveBytes(path, bytes)) return false;
  fmt::finishWrite(doc, path, FormatProject, doc.modified);
  return true;
}

}  // namespace docs
