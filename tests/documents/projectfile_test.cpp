// The project file: exact bytes, round trips, the older versions and damaged files.
#include "doc_testing.h"

#include "documents/projectfile.h"
#include "platform/errors.h"

#include <cstring>

using namespace docs;
using doctest::DocTest;
using Strings = std::vector<std::string>;

namespace {

// Builds project bytes field by field, independently of the writer.
struct Bytes {
  // The bytes built so far. Each method appends to this string and returns the object, so a chain
  // of calls reads in the order of the fields on file.
  std::string b;
  Bytes& i32(int32_t v) {
    // Lowest byte first, so 0x123456 becomes 56 34 12 00. The value is shifted as unsigned, which
    // makes -1 come out as four FF bytes.
    for (int i = 0; i < 4; ++i) b += char(uint32_t(v) >> (8 * i));
    return *this;
  }
  Bytes& f64(double v) {
    uint64_t u;
    // The bit pattern is copied into an integer so that the double can be split with shifts,
    // lowest byte first like the integers.
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b += char(u >> (8 * i));
    return *this;
  }
  Bytes& u8(uint8_t v) {
    b += char(v);
    return *this;
  }
  Bytes& text(const std::string& s) {
    // A text is a 32-bit length and then its bytes, with no terminator. An empty text is therefore
    // four zero bytes, which the fixed record sizes below count on.
    i32(int32_t(s.size()));
    b += s;
    return *this;
  }
  Bytes& raw(const std::string& s) {
    b += s;
    return *this;
  }
};

// Header, offset table and the records back to back.
std::string projectFile(const std::string& magic, int32_t seqMask, int32_t numMask, const Strings& records,
                        const std::string& after = {}) {
  Bytes h;
  // The magic must be 24 characters long: this puts the record count at byte 24, the sequence mask
  // index at 28 and the numbering mask index at 32. The damage cases overwrite bytes at these
  // fixed positions.
  h.raw(magic).i32(int32_t(records.size())).i32(seqMask).i32(numMask);
  h.b.resize(200, '\0');
  // The first record starts right after the table of four bytes per record: at 204 for one record,
  // at 208 for two.
  int32_t offset = int32_t(200 + 4 * records.size());
  for (const auto& r : records) {
    h.i32(offset);
    offset += int32_t(r.size());
  }
  for (const auto& r : records) h.b += r;
  return h.b + after;
}

// Fields 1 to 15 of a record: three texts, the class, ten header texts, the consensus flag.
Bytes firstFields(const std::string& title, const std::string& residues, const std::string& type, int32_t cls,
                  int32_t consensus = 0, const Strings& headers = Strings(10)) {
  Bytes r;
  r.text(title).text(residues).text(type).i32(cls);
  // The caller must pass exactly ten header texts, empty ones included, because the fields after
  // them have no marker and are found by position alone. With all texts empty these fifteen fields
  // take 60 bytes.
  for (const auto& h : headers) r.text(h);
  r.i32(consensus);
  return r;
}

// Shared fixture for the project tests. It fills the document inherited from the base and sends
// hand-built bytes through a real file, since readProject takes a path.
class ProjectFileTest : public DocTest {
 protected:
  // A document using every part of the format.
  void fillRichDocument() {
    HeaderTexts h;
    h.locus = "LOCUS       A 8 bp";
    h.definition = "DEFINITION  first\r\n";
    h.accession = "X1";
    h.pidNid = "g1";
    h.dbSource = "DBSOURCE    d\r\n";
    h.keywords = "KEYWORDS    k\r\n";
    h.source = "SOURCE      s\r\n";
    h.reference = "REFERENCE   1\r\n  AUTHORS   a\r\n";
    h.comment = "COMMENT     c\r\n";
    h.features = "FEATURES             Location/Qualifiers\r\n";
    doc.addSequence("alpha", "ACGT-ACG", "DNA", ClassNucleotide, h);
    doc.addSequence("beta", "MKV", "Protein", ClassProtein);
    // The order of the records matters: the masks have to be records 2 and 3 and the consensus row
    // record 4, because the indexes set below and the expectations in several tests name them by
    // number.
    doc.addSequence("Mask", "********", "Sequence Mask", ClassSequenceMask);
    doc.addSequence("RNA Structure", "((..))..", "RNA Structure Mask", ClassStructureMask);
    doc.addSequence("Consensus", "ACG?", "DNA", ClassNucleotide);
    doc[4].consensusRow = true;
    doc[1].gapsLocked = true;
    doc[0].annotations.push_back({"/gene=\"x\"", "gene 1", 1, 4, 1, 5, 3, 0x00FF00, 18});
    // A feature with empty texts and zero colour, shape and key, so that the round trip also
    // covers the smallest feature.
    doc[0].annotations.push_back({"", "", 2, 2, 2, 2, 0, 0, 0});
    doc[1].annotations.push_back({"desc", "name", 1, 3, 1, 3, 1, 0xC0C0C0, 42});
    doc.groups.push_back({0x0000FF, "first group", "G1", true, {}});
    // A group without members has to survive as well; no record points to it.
    doc.groups.push_back({0x00FF00, "", "empty", false, {}});
    doc[0].groupIndex = 0;
    doc[4].groupIndex = 0;
    // Member lists follow from the group index of each record, so this comes after both the groups
    // and the indexes are set.
    doc.rebuildGroupMembers();
    doc.seqMaskIndex = 2;
    doc.numberingMaskIndex = 2;
    // The structure mask is held as a pointer to the record, while the other two masks are held as
    // indexes. On file it is an index too, kept in the records and not in the header.
    doc.structureMask = doc.seqs[3].get();
    doc.markers.push_back({3.5, 1.25, false, "Positional marker #1"});
    doc.markers.push_back({10, 0, true, ""});
    doc.anchors.push_back({12, 7, "Column Anchor #1"});
    Tree t;
    t.nodes.resize(3);
    t.nodes[0].children = {1, 2};
    for (int i : {1, 2}) {
      t.nodes[size_t(i)].leaf = true;
      t.nodes[size_t(i)].parent = 0;
      // The lengths 0.5 and 1.0 have exact binary forms, so the tests can compare them with plain
      // equality.
      t.nodes[size_t(i)].branchLength = 0.5 * i;
      t.nodes[size_t(i)].x = 10 * i;
      t.nodes[size_t(i)].y = 3;
    }
    t.nodes[1].label = "alpha";
    t.nodes[2].label = "beta";
    doc.trees.push_back(t);
  }

  ProjectRead readFile(const std::string& bytes, AlignDocument& into) {
    // The name is fixed, so each call overwrites the previous file. The damage tests rely on it,
    // as they look for this path in the message.
    spit(path("p.tvl"), bytes);
    return readProject(into, path("p.tvl"));
  }
  ProjectRead readFile(const std::string& bytes) { return readFile(bytes, doc); }
};

TEST_F(ProjectFileTest, WritesTheCurrentVersionByteForByte) {
  doc.addSequence("t", "AC", "DNA", ClassNucleotide, HeaderTexts{.accession = "X", .features = "F"});
  doc[0].annotations.push_back({"d", "n", 1, 2, 3, 4, 2, 0x123456, 17});
  doc[0].groupIndex = 0;
  doc.groups.push_back({7, "desc", "G", true, {}});
  doc.rebuildGroupMembers();
  doc.seqMaskIndex = 0;
  doc.markers.push_back({1.5, 2.5, true, "m"});
  doc.anchors.push_back({4, 5, "a"});
  Tree tree;
  tree.nodes.resize(1);
  tree.nodes[0].leaf = true;
  tree.nodes[0].label = "L";
  tree.nodes[0].branchLength = 0.25;
  doc.trees.push_back(tree);

  // Accession is the third header text and features the tenth; the eight others are written as
  // empty texts.
  Bytes rec = firstFields("t", "AC", "DNA", 1, 0, {"", "", "X", "", "", "", "", "", "", "F"});
  // The group index, then the number of features.
  rec.i32(0).i32(1);
  // The order on file is not the order of the struct: the position pair 3, 4 comes before 1, 2,
  // the colour before the shape, and the name last, after the key index. The shape takes a single
  // byte.
  rec.i32(3).i32(4).i32(1).i32(2).i32(0x123456).u8(2).text("d").i32(17).text("n");
  // The gap lock, the structure mask index with -1 for none, and a reserved value close the
  // record.
  rec.i32(0).i32(-1).i32(0);
  Bytes after;
  // One group: colour, description, name, alignment lock, then the member count and the record
  // index of its one member.
  after.i32(1).i32(7).text("desc").text("G").i32(1).i32(1).i32(0);
  after.i32(1).f64(1.5).f64(2.5).i32(1).text("m");
  after.i32(1).i32(4).i32(5).text("a");
  // One tree with one node: leaf flag, three doubles of which the last is the branch length,
  // parent with -1 for the root, child count and label.
  after.i32(1).i32(1).u8(1).f64(0).f64(0).f64(0.25).i32(-1).i32(0).text("L");
  const std::string expected = projectFile("**Tervala project file02", 0, -1, {rec.b}, after.b);
  EXPECT_EQ(projectBytes(doc), expected);
  // The record size the format promises: 68 + texts + features + 12.
  EXPECT_EQ(rec.b.size(), 68u + 1 + 2 + 3 + 1 + 1 + (33 + 1 + 1) + 12);

  // Set so that the check below shows the save clearing it.
  doc.modified = true;
  ASSERT_TRUE(writeProject(doc, path("w.tvl")));
  EXPECT_EQ(slurp(path("w.tvl")), expected);
  EXPECT_EQ(doc.formatCode, FormatProject);
  EXPECT_EQ(doc.fileName, path("w.tvl"));
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(host.repaints, 1);
}

TEST_F(ProjectFileTest, RoundTripIsByteIdenticalAndKeepsEveryField) {
  fillRichDocument();
  ASSERT_TRUE(writeProject(doc, path("a.tvl")));
  const std::string first = slurp(path("a.tvl"));

  AlignDocument back;
  doctest::RecordingHost h;
  // The reading document gets its own host, so that the count texts recorded there come from this
  // read alone.
  back.setHost(&h);
  back.modified = true;
  ASSERT_EQ(readProject(back, path("a.tvl")), ProjectRead::Read);
  // Writing the document again and comparing bytes catches a lost field even if no check below
  // names it.
  EXPECT_EQ(projectBytes(back), first);

  ASSERT_EQ(back.seqCount(), 5);
  EXPECT_EQ(back[0].reference, "REFERENCE   1\r\n  AUTHORS   a\r\n");
  EXPECT_EQ(back[0].pidNid, "g1");
  EXPECT_EQ(back[2].typeText, "Sequence Mask");
  EXPECT_EQ(back[3].data.residueClass, ClassStructureMask);
  EXPECT_TRUE(back[4].consensusRow);
  EXPECT_TRUE(back[1].gapsLocked);
  EXPECT_FALSE(back[0].changed);
  ASSERT_EQ(back[0].annotationCount(), 2);
  EXPECT_EQ(back[0].annotations[0].description, "/gene=\"x\"");
  EXPECT_EQ(back[0].annotations[0].shape, 3);
  EXPECT_EQ(back[0].annotations[0].color, 0x00FF00);
  EXPECT_EQ(back[0].annotations[0].keyIndex, 18);
  EXPECT_EQ(back[1].annotations[0].name, "name");
  ASSERT_EQ(back.groups.size(), 2u);
  // Members are pointers to records, so they must point into the new document and not into the one
  // that was saved.
  EXPECT_EQ(back.groups[0].members, (std::vector<seqStruct*>{back.seqs[0].get(), back.seqs[4].get()}));
  EXPECT_TRUE(back.groups[0].lockAlignment);
  EXPECT_EQ(back.groups[1].memberCount(), 0);
  EXPECT_EQ(back.seqMaskIndex, 2);
  EXPECT_EQ(back.numberingMaskIndex, 2);
  EXPECT_EQ(back.structureMask, back.seqs[3].get());
  ASSERT_EQ(back.markers.size(), 2u);
  EXPECT_EQ(back.markers[0].row, 1.25);
  EXPECT_EQ(back.markers[0].hint, "Positional marker #1");
  EXPECT_TRUE(back.markers[1].inRuler);
  ASSERT_EQ(back.anchors.size(), 1u);
  EXPECT_EQ(back.anchors[0].anchoredColumn, 7);
  EXPECT_EQ(back.anchors[0].hint, "Column Anchor #1");
  ASSERT_EQ(back.trees.size(), 1u);
  EXPECT_EQ(back.trees[0].nodes[2].label, "beta");
  EXPECT_EQ(back.trees[0].nodes[2].branchLength, 1.0);
  EXPECT_EQ(back.trees[0].nodes[0].children, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(back.trees[0].nodes[1].parent, 0);
  EXPECT_FALSE(back.modified);
  EXPECT_FALSE(back.loading);
  EXPECT_EQ(h.counts, Strings{"3 total sequences"});  // masks are no sequences
}

// The keys of a GenBank feature import travel in a section after the trees, written only
// when some record has them: other files keep their bytes, and bytes after the trees that
// are not that section are passed over as before.
TEST_F(ProjectFileTest, ImportedFeatureKeysFollowTheTrees) {
  fillRichDocument();
  const std::string plain = projectBytes(doc);
  doc[0].importedFeatureKeys = "gene\nncRNA\n";
  doc[3].importedFeatureKeys = "CDS\n";
  const std::string withKeys = projectBytes(doc);
  Bytes section;
  // The section is its title, the record count and one text for each record. Records without keys
  // still write an empty text, because the keys are matched to records by position.
  section.text("Imported feature keys").i32(5).text("gene\nncRNA\n").text("").text("").text("CDS\n").text("");
  EXPECT_EQ(withKeys, plain + section.b);
  AlignDocument back;
  ASSERT_EQ(readFile(withKeys, back), ProjectRead::Read);
  Strings keys;
  for (const auto& s : back.seqs) keys.push_back(s->importedFeatureKeys);
  EXPECT_EQ(keys, (Strings{"gene\nncRNA\n", "", "", "CDS\n", ""}));
  EXPECT_EQ(projectBytes(back), withKeys);
  EXPECT_EQ(back.trees.size(), 1u);

  // One tail does not even start with a plausible text length; the other starts with a well-formed
  // text that is not the section title. Neither may cause a refusal.
  for (const std::string& tail : {std::string("junk after the trees"), Bytes().text("Other section").i32(5).b}) {
    AlignDocument older;
    ASSERT_EQ(readFile(plain + tail, older), ProjectRead::Read) << tail;
    EXPECT_EQ(projectBytes(older), plain) << tail;
  }
  // Read into a document that has records already: the keys go with their records.
  ASSERT_EQ(readFile(withKeys, back), ProjectRead::Read);
  // Five records were there before, so record 3 of the file is now record 8.
  EXPECT_EQ(back[8].importedFeatureKeys, "CDS\n");
}

TEST_F(ProjectFileTest, ATreeWithoutLengthsIsWrittenWithMinusOne) {
  fillRichDocument();
  doc.trees[0].lengthsMissing = true;
  AlignDocument back;
  ASSERT_EQ(readFile(projectBytes(doc), back), ProjectRead::Read);
  // The flag has no field of its own on file. It only turns every written length into -1, and the
  // reader leaves the flag false, so a second save writes the same lengths from the nodes.
  EXPECT_FALSE(back.trees[0].lengthsMissing);
  for (const auto& n : back.trees[0].nodes) EXPECT_EQ(n.branchLength, -1.0);
}

TEST_F(ProjectFileTest, EmptyDocumentPutsTheSectionsAtByte200) {
  const std::string bytes = projectBytes(doc);
  // With no records there is no offset table. The 16 bytes are the four zero counts of groups,
  // markers, anchors and trees.
  EXPECT_EQ(bytes.size(), 200u + 16);
  EXPECT_EQ(bytes.substr(200), std::string(16, '\0'));
  EXPECT_EQ(readFile(bytes), ProjectRead::Read);
  EXPECT_EQ(doc.seqCount(), 0);
}

TEST_F(ProjectFileTest, ReadsAVersionOneFileOfTheWorkDocument) {
  Bytes r1 = firstFields("one", "ACGT", "DNA", 1, 1, {"LOCUS x", "", "", "", "", "", "", "", "", ""});
  r1.i32(0).i32(0).i32(0).i32(0).i32(0);
  Bytes r2 = firstFields("two", "MK", "Protein", 0);
  r2.i32(0).i32(0).i32(0).i32(0).i32(0);
  // The 80 fixed bytes are the 60 of the first fifteen fields and five more integers; the rest is
  // "one", "ACGT", "DNA" and "LOCUS x".
  EXPECT_EQ(r1.b.size(), 80u + 3 + 4 + 3 + 7);
  // Nothing follows the records here: a version 1 file is complete without any group, marker,
  // anchor or tree count.
  ASSERT_EQ(readFile(projectFile("**Tervala Project File**", -1, -1, {r1.b, r2.b})), ProjectRead::Read);
  EXPECT_EQ(titles(), (Strings{"one", "two"}));
  EXPECT_EQ(types(), (Strings{"DNA/1", "Protein/0"}));
  EXPECT_EQ(doc[0].locus, "LOCUS x");
  EXPECT_TRUE(doc[0].consensusRow);
  EXPECT_EQ(doc[0].annotationCount(), 0);
  EXPECT_TRUE(doc.groups.empty());
  EXPECT_EQ(doc.seqMaskIndex, -1);
}

TEST_F(ProjectFileTest, ReadsAVersionTwoFileOfTheContigWindow) {
  Bytes r = firstFields("read1", "AC-GT", "DNA", 1);
  // Group -1 means none. The one feature has both position pairs as 1 to 5, colour 255 and the
  // shape byte FF.
  r.i32(-1).i32(1).i32(1).i32(5).i32(1).i32(5).i32(255).u8(0xFF).text("").i32(17).text("exon 1");
  r.i32(0).i32(0).i32(0);  // locked, RNA-mask index 0 (ignored in this version), reserved
  Bytes after;
  after.i32(0).i32(0);  // no groups, no markers, and the file ends
  ASSERT_EQ(readFile(projectFile("**Tervala Project File02", -1, -1, {r.b}, after.b)), ProjectRead::Read);
  ASSERT_EQ(doc.seqCount(), 1);
  ASSERT_EQ(doc[0].annotationCount(), 1);
  EXPECT_EQ(doc[0].annotations[0].name, "exon 1");
  EXPECT_EQ(doc[0].annotations[0].shape, -1);  // the byte is widened with its sign
  // Index 0 would name the only record, so a null pointer shows that the field was passed over.
  EXPECT_EQ(doc.structureMask, nullptr);
  EXPECT_TRUE(doc.anchors.empty());
  EXPECT_TRUE(doc.trees.empty());
}

TEST_F(ProjectFileTest, TheMagicDecidesTheVersion) {
  // Only this exact spelling gives version 3. The same words in other letter case give 2 if they
  // end in 02, and 1 with another ending.
  EXPECT_EQ(projectVersion("**Tervala project file02"), 3);
  EXPECT_EQ(projectVersion("**TERVALA PROJECT FILE02"), 2);
  EXPECT_EQ(projectVersion("**tervala project File02"), 2);
  EXPECT_EQ(projectVersion("**Tervala Project File**"), 1);
  EXPECT_EQ(projectVersion("**TERVALA PROJECT FILExy"), 1);
}

TEST_F(ProjectFileTest, TextsEndAtAZeroByte) {
  // The length is given to the constructor because a plain literal would stop at the zero byte.
  // The file says five bytes, and the reader must step over all five to find the residues, even
  // though it keeps only "ab".
  Bytes r = firstFields(std::string("ab\0cd", 5), "AC", "DNA", 1);
  r.i32(0).i32(0).i32(0).i32(0).i32(0);
  ASSERT_EQ(readFile(projectFile("**Tervala Project File**", -1, -1, {r.b})), ProjectRead::Read);
  EXPECT_EQ(doc[0].title, "ab");
}

TEST_F(ProjectFileTest, ImportShiftsIndexesPastTheRecordsAlreadyThere) {
  fillRichDocument();
  const std::string bytes = projectBytes(doc);
  AlignDocument into;
  into.addSequence("old0", "A", "DNA", 1);
  into.addSequence("old1", "A", "DNA", 1);
  into.groups.push_back({1, "", "old group", false, {}});
  into[1].groupIndex = 0;
  into.rebuildGroupMembers();
  // This leaves room for exactly one tree under the limit of 50, and the file brings one.
  into.trees.resize(49);
  ASSERT_EQ(readFile(bytes, into), ProjectRead::Read);
  ASSERT_EQ(into.seqCount(), 7);
  // Two records were there, so mask 2 becomes 4 and structure mask 3 becomes 5. Groups shift by
  // the one group already there, and members 0 and 4 become records 2 and 6.
  EXPECT_EQ(into.seqMaskIndex, 4);
  EXPECT_EQ(into.numberingMaskIndex, 4);
  EXPECT_EQ(into.structureMask, into.seqs[5].get());
  ASSERT_EQ(into.groups.size(), 3u);
  EXPECT_EQ(into.groups[0].members, std::vector<seqStruct*>{into.seqs[1].get()});
  EXPECT_EQ(into.groups[1].members, (std::vector<seqStruct*>{into.seqs[2].get(), into.seqs[6].get()}));
  EXPECT_EQ(into.trees.size(), 50u);

  // One tree more than there is room for is left out, with the tree limit's message.
  into.trees.resize(50);
  // A tree too many does not fail the read: the result is still Read and only the message tells of
  // it.
  ASSERT_EQ(readFile(bytes, into), ProjectRead::Read);
  EXPECT_EQ(into.trees.size(), 50u);
  EXPECT_EQ(dialogs.messageTexts(), Strings{"You have reached the limit for number of associated trees (50)"});
}

TEST_F(ProjectFileTest, ClosingTheWindowStopsTheReadAfterTheCurrentRecord) {
  for (int i = 0; i < 250; ++i) add("s" + std::to_string(i), "ACGT");
  const std::string bytes = projectBytes(doc);
  AlignDocument d;
  doctest::RecordingHost h;
  d.setHost(&h);
  // Clearing the loading flag while messages run is how a closed window shows itself to the
  // reader. Messages first run after 100 records, so the read stops there, well short of 250.
  h.onProcessMessages = [&] { d.loading = false; };
  ASSERT_EQ(readFile(bytes, d), ProjectRead::Closed);
  EXPECT_EQ(d.seqCount(), 100);
  EXPECT_EQ(h.closes, 1);
  EXPECT_EQ(h.messagesRun, 1);
  EXPECT_EQ(h.counts.front(), "100 sequences loaded of 250 ...");
  EXPECT_FALSE(d.loading);
}

TEST_F(ProjectFileTest, TheLimitKeepsWhatWasAddedAndRunsTheClosingSteps) {
  add("a", "AC");
  add("b", "AC");
  doc.groups.push_back({1, "", "g", false, {}});
  // Both records belong to the group, so whichever record still fits arrives with a group index
  // that must be reset.
  doc[0].groupIndex = doc[1].groupIndex = 0;
  doc.rebuildGroupMembers();
  const std::string bytes = projectBytes(doc);
  AlignDocument full;
  doctest::RecordingHost h;
  full.setHost(&h);
  // Leaves room for one of the two records in the file, so the limit is hit in the middle of the
  // read.
  for (int i = 0; i < kMaxSequences - 1; ++i) full.addSequence("r", "A", "DNA", 1);
  // The read ends by exception and not by a result, so the checks below show that the closing
  // steps also run on that way out.
  EXPECT_THROW(readFile(bytes, full), plat::SilentAbort);
  EXPECT_EQ(full.seqCount(), kMaxSequences);
  EXPECT_EQ(full[kMaxSequences - 1].groupIndex, -1);  // its group was never read
  EXPECT_TRUE(full.groups.empty());
  EXPECT_FALSE(full.loading);
  EXPECT_EQ(h.counts.back(), "20000 total sequences");
  EXPECT_EQ(dialogs.messageTexts(), Strings{"You've reached the maximum number of sequences supported: 20000"});
}

TEST_F(ProjectFileTest, AFailedSaveIsReportedAndChangesNothing) {
  add("a", "AC");
  doc.modified = true;
  EXPECT_FALSE(writeProject(doc, path("no/such/dir/x.tvl")));
  EXPECT_EQ(dialogs.messageTexts(), Strings{"Unable to Save File in specified location\n\n" + path("no/such/dir/x.tvl") +
                                            "\nThe folder " + path("no/such/dir") + " does not exist."});
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(doc.formatCode, FormatNone);
}

TEST_F(ProjectFileTest, AMissingFileIsReported) {
  // A file that cannot be opened gives the same result as a damaged one; only the message tells
  // them apart.
  EXPECT_EQ(readProject(doc, path("absent.tvl")), ProjectRead::Refused);
  EXPECT_EQ(dialogs.messageTexts(), Strings{"Error opening " + path("absent.tvl")});
}

// ---------------------------------------------------------------- damaged files

class DamagedProjectTest : public ProjectFileTest {
 protected:
  // A damaged file is refused with one message and leaves the open document as it was.
  void expectRefused(const std::string& bytes, const std::string& messagePart) {
    AlignDocument d;
    doctest::RecordingHost h;
    d.setHost(&h);
    // One record and a set modified flag give the refused read something to spoil. A reader that
    // added records before it had checked the whole file would be caught by the count below.
    d.addSequence("kept", "AC", "DNA", 1);
    d.modified = true;
    // The dialogs are shared by all cases of a test, so old messages have to go before exactly one
    // is expected.
    dialogs.messages.clear();
    EXPECT_EQ(readFile(bytes, d), ProjectRead::Refused);
    ASSERT_EQ(dialogs.messageTexts().size(), 1u);
    const std::string msg = dialogs.messageTexts()[0];
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message.
    EXPECT_EQ(msg.rfind("The project file " + path("p.tvl") + " is damaged: ", 0), 0u) << msg;
    // An empty part is found in every message, which is how the truncation test asks for any
    // damage message.
    EXPECT_NE(msg.find(messagePart), std::string::npos) << msg;
    EXPECT_EQ(d.seqCount(), 1);
    EXPECT_TRUE(d.modified);
    EXPECT_FALSE(d.loading);
    EXPECT_TRUE(d.groups.empty() && d.trees.empty() && d.markers.empty());
    // No count text may appear, neither for progress nor for the total.
    EXPECT_TRUE(h.counts.empty());
  }
};

TEST_F(DamagedProjectTest, EveryBadCountLengthOffsetAndIndexIsRefused) {
  // The record is taken by value and its string returned by value, so one set of first fields can
  // be finished in several ways without changing the original.
  auto v1Record = [](Bytes r) { return r.i32(0).i32(0).i32(0).i32(0).i32(0).b; };
  const std::string good = v1Record(firstFields("a", "AC", "DNA", 1));
  auto v3 = [](const std::string& title, int32_t group, int32_t rna) {
    Bytes r = firstFields(title, "AC", "DNA", 1);
    return r.i32(group).i32(0).i32(0).i32(rna).i32(0).b;
  };
  // Sections with no groups, markers or anchors and one tree of two nodes. Node 0 takes the values
  // under test and node 1 is a sound leaf, so only the given parent, child count or child index
  // can be at fault.
  auto tree = [](int32_t parent, int32_t childCount, int32_t child) {
    Bytes t;
    t.i32(0).i32(0).i32(0).i32(1).i32(2);
    t.u8(0).f64(0).f64(0).f64(-1).i32(parent).i32(childCount);
    for (int32_t c = 0; c < childCount; ++c) t.i32(child);
    t.text("");
    t.u8(1).f64(0).f64(0).f64(-1).i32(0).i32(0).text("leaf");
    return t.b;
  };
  // Version 1 needs no sections after the records, so it serves the cases about header, offsets
  // and text lengths; the others need version 3.
  const std::string m3 = "**Tervala project file02", m1 = "**Tervala Project File**";
  struct Case {
    const char* name;
    std::string bytes;
    std::string says;
  };
  std::string hugeOffset = projectFile(m1, -1, -1, {good});
  // The offset table starts at 200 with the lowest byte first, so 203 is the highest byte of the
  // first offset. 7F makes it huge but positive; 80 sets the sign bit and makes it negative.
  hugeOffset[203] = '\x7f';
  std::string negativeOffset = projectFile(m1, -1, -1, {good});
  negativeOffset[203] = '\x80';
  Bytes sharedRecord;  // two offsets, one record's bytes
  sharedRecord.raw(m1).i32(2).i32(-1).i32(-1).b.resize(200, '\0');
  // Both entries hold 208, the first byte after a table of two, so each offset is valid by itself
  // and only the overlap is wrong.
  sharedRecord.i32(208).i32(208).raw(good);
  // Each case spoils one thing and names the words the message must contain. Replacing at 24
  // changes the record count, where 10 27 00 00 reads as 10000; replacing at 204 changes the title
  // length of the only record. The explicit lengths keep the zero bytes in the literals. With one
  // record, 0 is the only valid mask index and -1 means none, so 1 and -7 are both refused. Huge
  // counts must be refused from the bytes that are left.
  const std::vector<Case> cases = {
      {"short header", std::string("**Tervala project file02\1\0\0\0", 28), "shorter than"},
      {"negative record count", projectFile(m1, -1, -1, {}).replace(24, 4, "\xff\xff\xff\xff", 4), "record count of -1"},
      {"record count past the end", projectFile(m1, -1, -1, {}).replace(24, 4, "\x10\x27\0\0", 4),
       "record count of 10000"},
      {"offset past the end", hugeOffset, "past the end"},
      {"negative offset", negativeOffset, "past the end"},
      {"two offsets naming one record", sharedRecord.b, "records overlap"},
      {"negative text length", projectFile(m1, -1, -1, {good}).replace(204, 4, "\xfe\xff\xff\xff", 4),
       "negative text length"},
      {"huge text length", projectFile(m1, -1, -1, {good}).replace(204, 4, "\xff\xff\xff\x7f", 4), "ends inside"},
      {"sequence mask outside", projectFile(m1, 1, -1, {good}), "sequence mask record 1"},
      {"numbering mask negative", projectFile(m1, -1, -7, {good}), "numbering mask record -7"},
      {"structure mask outside", projectFile(m3, -1, -1, {v3("a", -1, 3)}, Bytes().i32(0).i32(0).b),
       "structure mask"},
      {"group number outside", projectFile(m3, -1, -1, {v3("a", 2, -1)}, Bytes().i32(0).i32(0).b), "the group of"},
      {"huge feature count",
       projectFile(m3, -1, -1, {(firstFields("a", "AC", "DNA", 1).i32(-1).i32(100000000)).b}), "features"},
      {"feature key outside the table",
       projectFile(m3, -1, -1,
                   {firstFields("a", "AC", "DNA", 1).i32(-1).i32(1).i32(1).i32(1).i32(1).i32(1).i32(0).u8(0)
                        .text("").i32(68).text("").i32(0).i32(-1).i32(0).b},
                   Bytes().i32(0).i32(0).b),
       "feature key 68"},
      {"negative group count", projectFile(m3, -1, -1, {v3("a", -1, -1)}, Bytes().i32(-1).i32(0).b), "group count"},
      {"huge group count", projectFile(m3, -1, -1, {v3("a", -1, -1)}, Bytes().i32(50000).i32(0).b), "group count"},
      {"no marker count", projectFile(m3, -1, -1, {v3("a", -1, -1)}, Bytes().i32(0).b), "marker count"},
      {"huge marker count", projectFile(m3, -1, -1, {v3("a", -1, -1)}, Bytes().i32(0).i32(1 << 30).b), "markers"},
      {"huge member count",
       projectFile(m3, -1, -1, {v3("a", -1, -1)}, Bytes().i32(1).i32(0).text("").text("g").i32(0).i32(1 << 29).b),
       "members"},
      {"too many trees", projectFile(m3, -1, -1, {v3("a", -1, -1)}, Bytes().i32(0).i32(0).i32(0).i32(51).b),
       "51 trees"},
      {"negative node count", projectFile(m3, -1, -1, {v3("a", -1, -1)}, Bytes().i32(0).i32(0).i32(0).i32(1).i32(-3).b),
       "node count of -3"},
      {"parent outside", projectFile(m3, -1, -1, {v3("a", -1, -1)}, tree(2, 1, 1)), "parent node"},
      {"child outside", projectFile(m3, -1, -1, {v3("a", -1, -1)}, tree(-1, 1, 5)), "child node"},
      {"eleven children", projectFile(m3, -1, -1, {v3("a", -1, -1)}, tree(-1, 11, 1)), "11 children"},
      {"partial anchor count", projectFile(m3, -1, -1, {v3("a", -1, -1)}, Bytes().i32(0).i32(0).raw("\1\0").b),
       "anchor count"},
      {"imported keys for another record count",
       projectFile(m3, -1, -1, {v3("a", -1, -1)},
                   Bytes().i32(0).i32(0).i32(0).i32(0).text("Imported feature keys").i32(2).text("CDS").text("").b),
       "imported feature keys for 2 records, not 1"},
      {"imported keys cut short",
       projectFile(m3, -1, -1, {v3("a", -1, -1)},
                   Bytes().i32(0).i32(0).i32(0).i32(0).text("Imported feature keys").i32(1).i32(9).raw("CDS").b),
       "imported feature keys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectRefused(c.bytes, c.says);
  }
}

TEST_F(DamagedProjectTest, EveryTruncationIsRefusedOrReadWhole) {
  fillRichDocument();
  const std::string bytes = projectBytes(doc);
  // Where the optional sections may end the file.
  const size_t anchorsAt = bytes.size() - [&] {
    size_t trees = 4 + 4;
    // A node takes 37 bytes plus 4 for each child and its label: 45 for the root, 42 for "alpha"
    // and 41 for "beta". With the two counts the section has 136 bytes.
    for (const auto& n : doc.trees[0].nodes) trees += 1 + 24 + 4 + 4 + 4 * n.children.size() + 4 + n.label.size();
    return trees + 4 + 12 + doc.anchors[0].hint.size();
  }();
  // The anchor section is its count, two integers and a text length for the one anchor, and the
  // hint of 16 characters: 32 bytes in all.
  const size_t treesAt = anchorsAt + 4 + 12 + doc.anchors[0].hint.size();
  for (size_t len = 0; len < bytes.size(); ++len) {
    SCOPED_TRACE(len);
    // A file may stop right before the anchors or right before the trees, and the sections left
    // out read as empty. A cut at any other length, even one byte away, falls inside a field or
    // before a required count.
    if (len == anchorsAt || len == treesAt) {
      AlignDocument d;
      EXPECT_EQ(readFile(bytes.substr(0, len), d), ProjectRead::Read);
      EXPECT_EQ(d.seqCount(), 5);
      EXPECT_EQ(d.markers.size(), 2u);
      EXPECT_EQ(d.anchors.size(), len == treesAt ? 1u : 0u);
      EXPECT_TRUE(d.trees.empty());
    } else {
      expectRefused(bytes.substr(0, len), "");
    }
  }
}

}  // namespace

namespace {

// What the reader refuses is refused before the file is replaced: the old file stays and
// the message names the record.
TEST_F(ProjectFileTest, AFeatureKeyOutsideTheTableIsRefusedBeforeTheFileIsReplaced) {
  add("a", "ACGT");
  add("b", "ACGT");
  spit(path("old.tvl"), "old bytes");
  // The values just outside either end of the valid range, 0 to 67.
  for (int32_t key : {68, -1}) {
    annotationStruct a;
    a.keyIndex = key;
    a.trueStart = 1;
    a.trueEnd = 2;
    // Assigning replaces the feature of the previous pass. The second record is used so that the
    // message has to name it by position counted from 1, together with its title.
    doc[1].annotations = {a};
    doc.modified = true;
    dialogs.messages.clear();
    EXPECT_FALSE(writeProject(doc, path("old.tvl"))) << key;
    EXPECT_EQ(slurp(path("old.tvl")), "old bytes");
    ASSERT_EQ(dialogs.messageTexts().size(), 1u);
    EXPECT_NE(dialogs.messageTexts()[0].find("record 2 (\"b\")"), std::string::npos) << dialogs.messageTexts()[0];
    EXPECT_TRUE(doc.modified);
  }
  doc[1].annotations[0].keyIndex = 67;  // the last key of the table is fine
  // The same document can be saved once the key is in range, so the key alone caused the refusals,
  // and the reader accepts what was written.
  EXPECT_TRUE(writeProject(doc, path("old.tvl")));
  AlignDocument back;
  EXPECT_EQ(readProject(back, path("old.tvl")), ProjectRead::Read);
}

}  // namespace
