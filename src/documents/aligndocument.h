#pragma once
// Folder src/documents: the alignment document and the sequence file readers and writers.
// The alignment document: sequence records, groups, features, markers and the
// one-level undo snapshot. Plain data; the alignment window owns one per pane and
// implements DocumentHost to be told when to lay out, repaint and show counts.
#include "documents/sharedtext.h"
#include "platform/recordroom.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace docs {

constexpr int kMaxSequences = 20000;
// Trees that one document can keep associated with it.
constexpr int kMaxTrees = 50;
// Above this many cells (columns x records) no undo snapshot is taken.
constexpr int64_t kUndoCellLimit = 40000000;

// Document format codes, as Save and the readers use them.
enum FormatCode : int32_t {
  FormatNone = 0, FormatGenBank = 1, FormatPhylip4 = 2, FormatPhylip3 = 3, FormatFasta = 4,
  FormatPir = 5, FormatProject = 6, FormatClustal = 7, FormatGcg = 8, FormatRaw = 9
};

// Residue classes: only protein and nucleotide rows count as sequences.
enum ResidueClass : int32_t { ClassProtein = 0, ClassNucleotide = 1, ClassSequenceMask = 3, ClassStructureMask = 4 };

struct annotationStruct {
  std::string description;
  std::string name;
  int32_t trueStart = 0;   // residue numbers, from 1, without gaps
  int32_t trueEnd = 0;
  int32_t alignStart = 0;  // alignment columns
  int32_t alignEnd = 0;
  int32_t shape = 0;       // 0 rectangle, 1 oval, 2 diamond, 3 arrow
  int32_t color = 0;       // 0x00BBGGRR
  int32_t keyIndex = 0;    // feature key 0..67

  bool operator==(const annotationStruct&) const = default;
};

struct seqData {
  bool hasSelection = false;
  bool inColor = false;
  int32_t selStart = 0;      // columns from 1 over the whole alignment
  int32_t selEnd = 0;
  int32_t selViewStart = 0;  // the same, from the view's left edge
  int32_t selViewEnd = 0;
  int32_t residueClass = ClassNucleotide;
  SharedText residues;       // residue letters and the gaps '-', '~', '.'
  // The nucleotides while a translation is shown; a toggle keeps the text it turned into
  // protein rather than a copy of it.
  KeptText savedResidues;
  int32_t hitViewStart = 0;
  int32_t hitViewEnd = 0;
  int32_t selScroll = 0;

  bool operator==(const seqData&) const = default;
};

// A handle for a record made in this run of the program, never given twice.
uint64_t newRecordId();

struct seqStruct {
  std::string title;
  seqData data;
  bool consensusRow = false;
  int32_t lengthAtLoad = 0;
  std::string typeText;
  bool selected = false;
  bool changed = false;
  std::string locus, definition, accession, pidNid, dbSource, keywords, source, reference;
  std::string features;
  std::string comment;
  std::vector<annotationStruct> annotations;
  // The keys (one a line) whose entries of the FEATURES text the last GenBank feature
  // import turned into the features: a GenBank save writes those entries from the features
  // as edited, the others as they were read.
  std::string importedFeatureKeys;
  bool gapsLocked = false;
  int32_t groupIndex = -1;
  // Names the record for windows that edit it apart from the alignment (the sequence
  // editor): records are freed and made as the user edits, and a new one may take a freed
  // one's address. Undo gives a record back its id.
  uint64_t id = newRecordId();

  int annotationCount() const { return int(annotations.size()); }
  // Every field; residue texts that share storage compare without reading it.
  bool operator==(const seqStruct&) const = default;

  // A reader's records come from the room it opened for them (fmt::RowRoom), others from the heap.
  static void* operator new(size_t bytes) { return plat::RecordRoom::allocate(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { plat::RecordRoom::release(p, bytes); }
};

struct groupStruct {
  int32_t color = 0;
  std::string description;
  std::string name;
  bool lockAlignment = false;
  std::vector<seqStruct*> members;  // the document's own records, in record order

  int memberCount() const { return int(members.size()); }
};

// A positional marker: where its image stands, in document columns and rows.
struct Marker {
  double column = 0;
  double row = 0;
  bool inRuler = false;  // placed in the ruler strip: keeps its place when rows scroll
  std::string hint;      // "Positional marker #n" when the editor placed it
};

// A column anchor: where its image stands and the column it holds against moves.
struct Anchor {
  int32_t placementColumn = 0;
  int32_t anchoredColumn = 0;  // from 1
  std::string hint;            // "Column Anchor #n" when the editor placed it
};

// One node of an associated tree. Parent and children are indexes into the tree's
// node array, -1 for none, so the tree copies and stores without pointer fix-ups.
struct TreeNode {
  bool leaf = false;
  bool visited = false;
  double x = 0;  // drawing position as the tree window laid it out
  double y = 0;
  double branchLength = -1;  // -1: not given
  int32_t parent = -1;
  std::vector<int32_t> children;  // members in file order, as many as the file gives
  std::string label;
};

// A tree associated with the document (at most kMaxTrees of them).
struct Tree {
  std::vector<TreeNode> nodes;
  bool lengthsMissing = false;  // the tree window shows no distances
  // Names the record for the tree window that edits it, 0 until one does; records move
  // and go as trees are removed, so a window holds this, never an address.
  uint64_t id = 0;
};

// A handle for a tree record not given before in this run of the program.
uint64_t newTreeId();

// The ten GenBank header texts in file order (comment before features, unlike the record).
struct HeaderTexts {
  std::string locus, definition, accession, pidNid, dbSource, keywords, source, reference, comment, features;
};

// What the document needs from the window that shows it. Every call has a no-op default.
class DocumentHost {
 public:
  virtual ~DocumentHost() = default;
  virtual void showSequenceCount(const std::string& caption) {}  // numSeqsLabel
  virtual void sequenceAdded() {}      // the window makes its first row controls lazily
  virtual void updateLayout() {}
  virtual void repaintSequences() {}
  virtual void setUndoEnabled(bool enabled) {}
  virtual void processMessages() {}    // let the user interface run during long reads
  virtual void closeWindow() {}        // a read was stopped by closing the window
  // Progress window of long reads.
  virtual void progressStart(const std::string& label) {}
  virtual void progressPercent(int percent) {}
  virtual void progressLabel(const std::string& label) {}
  virtual void progressEnd() {}
};

// A record as the undo snapshot holds it: read-only, its texts and features laid out right
// behind it in the snapshot's own memory (one block for many records, no allocation per
// text), its residues shared with the record it was taken from.
struct FrozenRecord {
  struct Data {
    bool hasSelection = false;
    bool inColor = false;
    int32_t selStart = 0, selEnd = 0, selViewStart = 0, selViewEnd = 0;
    int32_t residueClass = ClassNucleotide;
    SharedText residues;
    int32_t hitViewStart = 0, hitViewEnd = 0, selScroll = 0;
  } data;
  bool consensusRow = false;
  bool selected = false;
  bool changed = false;
  bool gapsLocked = false;
  int32_t lengthAtLoad = 0;
  int32_t groupIndex = -1;
  uint32_t annotationCount = 0;
  uint64_t id = 0;
  // title, typeText, savedResidues, the ten header texts and the imported feature keys,
  // in this order; then the features.
  static constexpr int kTexts = 14;
  std::array<uint32_t, kTexts> textSize{};
  const void* home = nullptr;  // the memory block it lives in

  // Every field of rec equals this copy (residue texts that share storage without reading it).
  bool matches(const seqStruct& rec) const;
  // Makes rec equal to this copy.
  void restoreInto(seqStruct& rec) const;
  std::string_view text(int k) const;
  size_t footprint() const;  // bytes from this record to the next one in its block
};

// The records of one snapshot, read-only and shared by copies of the list.
class FrozenRecords {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const FrozenRecord* operator[](size_t i) const { return items_[i]; }
  void clear() { *this = FrozenRecords(); }

 private:
  friend class AlignDocument;
  std::shared_ptr<const void> store_;  // the blocks the records live in
  const FrozenRecord* const* items_ = nullptr;
  // The document record each entry was last known equal to: where to look for a reusable
  // copy (only a hint; reuse always compares).
  const seqStruct** sources_ = nullptr;
  size_t size_ = 0;
};

// The one-level undo snapshot. A snapshot compares each record with its copy in the last
// one and copies only the records that changed (residue texts compare by identity, so an
// unchanged record costs a comparison of its fields); unchanged ones share the old copy.
struct UndoSnapshot {
  // Entry i is record i as it was; entries past count are left from a longer document.
  FrozenRecords seqs;
  int32_t count = 0;
  int32_t alignLength = 0;
  std::vector<groupStruct> groups;  // without members: Undo rebuilds them from the records
  bool cursorPlaced = false;
  int32_t cursorColumn = 0;
  int32_t cursorSeq = 0;
  // The masks by record index (-1: none): commands that move records move them too.
  int32_t seqMaskIndex = -1;
  int32_t numberingMaskIndex = -1;
  int32_t structureMaskIndex = -1;
  bool disabled = false;  // the document was too big: no undo for the window's life
  bool available = false; // a snapshot is held and not yet restored
};

class AlignDocument {
 public:
  AlignDocument() = default;
  ~AlignDocument();
  AlignDocument(const AlignDocument&) = delete;
  AlignDocument& operator=(const AlignDocument&) = delete;

  // Records in display order; seqs.size() is the record count.
  std::vector<std::unique_ptr<seqStruct>> seqs;
  std::vector<groupStruct> groups;
  int32_t alignLength = 0;
  int32_t seqMaskIndex = -1;
  int32_t numberingMaskIndex = -1;
  seqStruct* structureMask = nullptr;
  int32_t formatCode = FormatNone;
  std::string fileName;
  bool modified = false;
  bool sequencesInColor = false;
  bool loading = false;  // a reader runs and lets the user interface in; closing clears it
  bool readStopped = false;  // a reader ended early after reporting why (limit, error)
  // How the last read used its text: in one part, in parts that held, or in parts that did
  // not fit together, the text then read again in one.
  enum class PartsRead : uint8_t { One, Kept, OneAgain };
  PartsRead partsRead = PartsRead::One;
  // The Save As types (bit k: filter index k) the user agreed to save in without the
  // features: the question comes once per document and format.
  uint32_t savedWithoutFeatures = 0;
  std::vector<Marker> markers;
  std::vector<Anchor> anchors;
  std::vector<Tree> trees;  // associated trees, in order of import
  // The edit cursor, kept here so the snapshot can hold it.
  bool cursorPlaced = false;
  int32_t cursorColumn = 0;
  int32_t cursorSeq = 0;
  UndoSnapshot undo;

  void setHost(DocumentHost* h) { host_ = h ? h : &nullHost(); }
  DocumentHost& host() const { return *host_; }

  int seqCount() const { return int(seqs.size()); }
  seqStruct& operator[](int i) { return *seqs[size_t(i)]; }
  const seqStruct& operator[](int i) const { return *seqs[size_t(i)]; }

  // Appends one record. At the limit it shows the limit message, refreshes the count
  // and throws plat::SilentAbort. markModified: the record is a change (layout, modified
  // flag and count label follow).
  seqStruct& addSequence(std::string title, SharedText residues, std::string typeText, int32_t residueClass,
                         HeaderTexts headers = {}, bool markModified = false);
  // Overwrites the texts of record index (which must exist) and selects it; the caller
  // takes the undo snapshot first. Selection, features, group and lock stay.
  void replaceSequence(int index, std::string title, SharedText residues, std::string typeText,
                       int32_t residueClass, HeaderTexts headers = {});

  int countSequences() const;              // records of class 0 and 1
  // The one rule for the records an analysis takes: every record, the sequences (protein
  // and nucleic acid) or the nucleic-acid sequences, as the analysis asks; never the RNA
  // structure mask, whatever class its reader gave it.
  enum class Rows { Any, Sequences, Nucleotides };
  bool analysisTakes(const seqStruct& s, Rows rows) const {
    if (&s == structureMask || s.data.residueClass == ClassStructureMask) return false;
    switch (rows) {
      case Rows::Sequences: return s.data.residueClass < 2;
      case Rows::Nucleotides: return s.data.residueClass == ClassNucleotide;
      default: return true;
    }
  }
  std::string sequenceCountText() const;   // "N total sequences"
  void showSequenceCount();
  // alignLength = the longest residue text; then the window lays out again.
  void updateAlignmentLength();
  // Rebuilds every group's member list from the records' groupIndex, in record order.
  void rebuildGroupMembers();
  bool hasConsensusRow() const;

  // Undo. saveUndo applies the size rule and copies the document; restoreUndo brings it
  // back (nothing without a snapshot, when switched off or when nothing was modified).
  // Both return whether they did anything.
  bool saveUndo();
  bool restoreUndo();
  // The copy itself, without the size rule: O(records) comparisons, copies of the changed
  // records only, into one block; residue texts are shared.
  // Throws std::bad_alloc when memory runs out (saveUndo turns that into undo off).
  void takeSnapshot();

 private:
  static DocumentHost& nullHost();
  DocumentHost* host_ = &nullHost();
};

}  // namespace docs
