// FASTA reading and writing.
#include "doc_testing.h"
#include "harness/vectorpaths.h"
#include "documents/formatcommon.h"

using namespace docs;
using doctest::DocTest;
using doctest::kLineEnds;
using doctest::withLineEnds;
using doctest::eolName;
using doctest::residuesOf;
using doctest::titlesOf;
using doctest::typesOf;
using Strings = std::vector<std::string>;

namespace {

class FastaTest : public DocTest {};

// One input with its expected result; titles, residues and types run in parallel, one entry per
// record, and types use the "text/class" form of typesOf.
struct ReadCase {
  const char* name;
  std::string text;
  Strings titles, residues, types;
};

TEST_F(FastaTest, ReadsTheTableOfCasesWithEveryLineEnd) {
  testing_support::onEachVectorPath([&] {
    // Read together, the rows show that a title loses its leading spaces and ends at two spaces in
    // a row, so "  sp1 second  comment here" gives "sp1 second". A U makes its record RNA even
    // beside protein letters, and that mark stays for the rest of the text: MKVEF is Protein/0
    // alone but DNA/1 after ACGU.
    const std::vector<ReadCase> cases = {
        {"wrapped", ">one\nACGT\nAC\n>two\nGG\n", {"one", "two"}, {"ACGTAC", "GG"}, {"DNA/1", "DNA/1"}},
        {"name, word, comment", ">  sp1 second  comment here\nAC\n", {"sp1 second"}, {"AC"}, {"DNA/1"}},
        {"spaces only header", ">   \nAC\n", {""}, {"AC"}, {"DNA/1"}},
        {"single trailing space", ">abc \nAC", {"abc "}, {"AC"}, {"DNA/1"}},
        {"text before first record", "junk\n>a\nAC", {"a"}, {"AC"}, {"DNA/1"}},
        {"no record", "just text\n", {}, {}, {}},
        {"header without body", ">a", {"a"}, {""}, {"DNA/1"}},
        {"digits kept, spaces not", ">a\nAC 12 GT\n", {"a"}, {"AC12GT"}, {"DNA/1"}},
        {"gaps kept", ">a\n--AC..~T\n", {"a"}, {"--AC..~T"}, {"DNA/1"}},
        {"lower-case nucleotides", ">a\nacgtn\n", {"a"}, {"acgtn"}, {"DNA/1"}},
        {"protein", ">a\nMKVEF\n", {"a"}, {"MKVEF"}, {"Protein/0"}},
        {"RNA mark persists", ">r\nACGU\n>p\nMKVEF\n>d\nACGT\n", {"r", "p", "d"}, {"ACGU", "MKVEF", "ACGT"},
         {"RNA/1", "DNA/1", "DNA/1"}},
        {"U after protein letters", ">a\nEEU\n>b\nEE\n", {"a", "b"}, {"EEU", "EE"}, {"RNA/1", "DNA/1"}},
        {"'>' inside a line starts a record", ">a\nAC>b x\nGT\n", {"a", "b x"}, {"AC", "GT"}, {"DNA/1", "DNA/1"}},
        // A '*' is a stop: kept wherever it stands, so a save and reopen keeps it.
        {"star before next record kept", ">a\nACGTACGTACGTACGT*\n>b\nACGTACGTACGTACGTACGT\n", {"a", "b"},
         {"ACGTACGTACGTACGT*", "ACGTACGTACGTACGTACGT"}, {"DNA/1", "DNA/1"}},
        {"star right before the next record kept", ">a\nMK*\r\n>b\nMK*\n", {"a", "b"}, {"MK*", "MK*"},
         {"DNA/1", "DNA/1"}},
        {"star near the end kept", ">a\nAC*GT\n", {"a"}, {"AC*GT"}, {"DNA/1"}},
        {"star inside a long record kept", ">a\nAC*GTACGTACGTAC\n", {"a"}, {"AC*GTACGTACGTAC"}, {"DNA/1"}},
        {"slash like star", ">a\nAC/GTACGTACGTAC/\n", {"a"}, {"AC/GTACGTACGTAC"}, {"DNA/1"}},
        {"empty file", "", {}, {}, {}},
        // Lines longer than 16 bytes take the whole-line path; each odd byte must still count.
        {"long line protein letter", ">a\n" + std::string(20, 'A') + "e" + std::string(19, 'C') + "\n", {"a"},
         {std::string(20, 'A') + "e" + std::string(19, 'C')}, {"Protein/0"}},
        {"long line u", ">a\n" + std::string(30, 'G') + "u" + std::string(9, 'C') + "\n", {"a"},
         {std::string(30, 'G') + "u" + std::string(9, 'C')}, {"RNA/1"}},
        {"long line odd bytes", ">a\n" + std::string(17, 'A') + "\t \x7f\xe9" + std::string(17, 'C') + "!~*\n" +
         std::string(40, 'T') + "\n", {"a"}, {std::string(17, 'A') + std::string(17, 'C') + "!~*" + std::string(40, 'T')},
         {"DNA/1"}},
    };
    for (const auto& c : cases) {
      for (const auto& eol : kLineEnds) {
        SCOPED_TRACE(std::string(c.name) + " " + eolName(eol));
        AlignDocument d;
        // Only LF is replaced, so a case that already holds CR LF is read with CR CR LF or CR CR
        // in two of the rounds, and the same result is expected.
        readFasta(d, withLineEnds(c.text, eol));
        EXPECT_EQ(titlesOf(d), c.titles);
        EXPECT_EQ(residuesOf(d), c.residues);
        EXPECT_EQ(typesOf(d), c.types);
      }
    }
  });
}

// Bodies of every shape beside a byte-at-a-time reading of the rules: residues are the bytes
// 33 to 126, a '/' in the last four bytes before the next record or the last ten of the text
// is dropped, and the letters kept decide the type. Line lengths around the 16-byte steps,
// runs of skipped bytes and letters right after them are where a faster copy goes wrong.
TEST_F(FastaTest, BodiesOfEveryShapeReadAsByteByByte) {
  testing_support::onEachVectorPath([&] {
    const std::vector<size_t> lengths = {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 60, 61, 64, 100, 250};
    // There is no '>' among these bytes or the fill letters, so no record can start inside a body
    // and the noted offsets hold.
    const std::string odd = std::string(" \t\r\x7f\xe9\x01*/euULq", 13) + std::string(1, '\0');
    uint32_t seed = 12345;
    // A linear congruential generator whose unsigned product wraps at 32 bits by definition. The
    // division keeps the upper 16 bits, since the low bits of such a generator repeat after short
    // periods; m must not be 0. The first call, next(12), gets 54236 from the seed and returns 8,
    // so round 0 has 9 records.
    auto next = [&](uint32_t m) { return (seed = seed * 1103515245u + 12345u) / 65536u % m; };
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      std::string text;
      std::vector<std::pair<size_t, size_t>> bodies;
      const int records = 1 + int(next(12));
      for (int r = 0; r < records; ++r) {
        text += ">r" + std::to_string(r) + "\n";
        const size_t from = text.size();
        for (int line = int(next(6)); line >= 0; --line) {
          const size_t len = lengths[next(uint32_t(lengths.size()))];
          for (size_t k = 0; k < len; ++k) {
            const uint32_t pick = next(100);
            // Of the 100 picks, 0 gives a run of 1 to 40 NULs, 1 and 2 a run of spaces, 3 to 14
            // one odd byte, and the other 85 a nucleotide.
            if (pick < 3) text += std::string(1 + next(40), pick == 0 ? '\0' : ' ');  // a run of skipped bytes
            else if (pick < 15) text += odd[next(uint32_t(odd.size()))];
            else text += "ACGT"[next(4)];
          }
          if (next(8) == 0) text += "//";
          text += next(3) == 0 ? "\r\n" : "\n";
        }
        // Has to come before the end offset is noted, or the body would reach one byte past the
        // text. After CR LF only the LF goes, and the CR left over is skipped as a control byte.
        if (r + 1 == records && next(2)) text.pop_back();  // the last line without its end
        bodies.emplace_back(from, text.size());
      }
      std::vector<std::string> want, wantTypes;
      // Kept outside the record loop because one RNA record changes how the later ones are typed.
      bool rnaMark = false;
      for (size_t r = 0; r < bodies.size(); ++r) {
        const auto [from, to] = bodies[r];
        const bool last = r + 1 == bodies.size();
        std::string kept;
        uint8_t seen = 0;
        for (size_t j = from; j < to; ++j) {
          const auto c = static_cast<unsigned char>(text[j]);
          if (c < 33 || c > 126) continue;
          if (c == '/' && ((!last && to - j <= 4) || text.size() - j - 1 < 10)) continue;
          kept += char(c);
          seen |= fmt::kLetterKind[c];
        }
        want.push_back(kept);
        if (seen & fmt::kRnaLetter) rnaMark = true;
        // RNA is tested first, so a record with both U and E is RNA/1. Protein letters count only
        // while no U has been seen, and what remains, an empty body included, is DNA/1.
        wantTypes.push_back(seen & fmt::kRnaLetter                 ? "RNA/1"
                            : (seen & fmt::kProteinLetter) && !rnaMark ? "Protein/0"
                                                                       : "DNA/1");
      }
      AlignDocument d;
      readFasta(d, text);
      EXPECT_EQ(residuesOf(d), want);
      EXPECT_EQ(typesOf(d), wantTypes);
    }
  });
}

// A NUL is skipped like any control byte: the records after it are read, as detection
// saw them.
TEST_F(FastaTest, ReadsPastNulAndFinishesTheDocument) {
  doc.modified = true;
  // The length is given because a plain C string would end at the first NUL. Here and in the
  // second read it also takes in the literal's closing NUL (14 bytes plus one here), which is
  // skipped like the others.
  readFasta(doc, std::string("\0>a\nA\0C\n>b\nGG\n", 15));
  EXPECT_EQ(titles(), (Strings{"a", "b"}));
  EXPECT_EQ(residues(), (Strings{"AC", "GG"}));
  EXPECT_EQ(host.counts, Strings{"2 total sequences"});
  // Reading adds to the sequences already there, so without this the second read would end with
  // four.
  doc.seqs.clear();
  host.counts.clear();
  host.repaints = 0;
  readFasta(doc, std::string(">a\nAC\0>b\nGG\n", 13));
  EXPECT_EQ(titles(), (Strings{"a", "b"}));
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(host.counts, Strings{"2 total sequences"});
  EXPECT_EQ(host.repaints, 1);
  EXPECT_TRUE(host.progress.empty());
}

TEST_F(FastaTest, ProgressWindowOnlyAboveHundredThousandBytes) {
  // The header takes 3 bytes, so the text is exactly 100000 bytes with 99997 residues, the largest
  // size that shows no progress window.
  std::string text = ">a\n" + std::string(100000 - 3, 'A');
  ASSERT_EQ(text.size(), 100000u);
  readFasta(doc, text);
  EXPECT_TRUE(host.progress.empty());

  AlignDocument d2;
  doctest::RecordingHost h2;
  d2.setHost(&h2);
  // One byte more, 100001 in all, is enough to open the window; the residues then number 99998, as
  // checked at the end.
  readFasta(d2, text + "C");
  ASSERT_GE(h2.progress.size(), 4u);
  EXPECT_EQ(h2.progress.front(), "start:This is a long file ... Please be patient");
  EXPECT_EQ(h2.progress[h2.progress.size() - 3], "pct:100");
  EXPECT_EQ(h2.progress[h2.progress.size() - 2], "label:Parsing ... This may take a little while");
  EXPECT_EQ(h2.progress.back(), "end");
  // At most one step per whole percent, rising.
  int last = -1, steps = 0;
  for (const auto& p : h2.progress)
    if (p.rfind("pct:", 0) == 0) {
      const int v = std::stoi(p.substr(4));
      EXPECT_GT(v, last);
      last = v;
      ++steps;
    }
  // Strictly rising whole numbers from 0 to 100 can take at most 101 values.
  EXPECT_LE(steps, 101);
  EXPECT_EQ(d2[0].data.residues.size(), 99998u);
}

// Big texts are parsed in parts side by side; the result must be that of one pass.
TEST_F(FastaTest, BigTextsReadInPartsAsInOnePass) {
  const int records = 3000, length = 3000;
  std::string text;
  Strings wantTitles, wantResidues, wantTypes;
  for (int r = 0; r < records; ++r) {
    // A '>' inside the header must not be taken for a record start.
    const std::string title = "r" + std::to_string(r) + ">x";
    std::string res(size_t(length), "ACGT"[r % 4]);
    // Record 7 is odd, so it also gets an E below and still has to read as RNA/1. It lies near the
    // start, so parts that begin later depend on its U: record 2999 has an E and yet must be
    // DNA/1.
    if (r == 7) res[100] = 'U';               // sets the RNA mark for the rest of the file
    if (r % 2 == 1) res[length / 2] = 'E';    // protein letters, no longer counted after the mark
    text += ">" + title + "  comment\r\n";
    // Fifty lines of 60 residues; over 3000 records the residues alone come to 9,000,000 bytes,
    // above the 8 MiB asserted below.
    for (int j = 0; j < length; j += 60) text += res.substr(size_t(j), 60) + "\r\n";
    text += "*\r\n";                          // a stop, kept
    wantTitles.push_back(title);
    wantResidues.push_back(res + "*");
    wantTypes.push_back(r == 7 ? "RNA/1" : r % 2 == 1 && r < 7 ? "Protein/0" : "DNA/1");
  }
  ASSERT_GT(text.size(), size_t(8) << 20);
  // The setting is not passed to readFasta and would outlast this test, so it goes back to its
  // defaults right after the read, before the checks.
  fmt::partSettings().parts = 4;  // below the size the reader splits by itself
  readFasta(doc, text);
  fmt::partSettings() = fmt::PartSettings{};
  EXPECT_EQ(titles(), wantTitles);
  EXPECT_EQ(residues(), wantResidues);
  EXPECT_EQ(types(), wantTypes);
  EXPECT_EQ(host.counts, Strings{"3000 total sequences"});
  int last = -1;
  for (const auto& p : host.progress)
    if (p.rfind("pct:", 0) == 0) {
      EXPECT_GT(std::stoi(p.substr(4)), last);
      last = std::stoi(p.substr(4));
    }
  EXPECT_EQ(last, 100);
}

TEST_F(FastaTest, LimitStopsTheReadKeepingWhatWasAdded) {
  const SharedText row(std::string("AC"));
  // Leaves one free place of 20000: x takes index 19999, y meets the limit, and the single message
  // expected shows that z brings up no second one.
  for (int i = 0; i < kMaxSequences - 1; ++i) doc.addSequence("s", row, "DNA", ClassNucleotide);
  readFasta(doc, ">x\nA\n>y\nC\n>z\nG\n");
  EXPECT_EQ(doc.seqCount(), 20000);
  EXPECT_EQ(doc[19999].title, "x");
  EXPECT_EQ(dialogs.messageTexts(), Strings{"You've reached the maximum number of sequences supported: 20000"});
  EXPECT_EQ(host.counts.back(), "20000 total sequences");
}

TEST_F(FastaTest, WritesFiftyPerLineWithLf) {
  add("fifty", std::string(50, 'A'));
  add("fifty-one", std::string(50, 'C') + "G");
  add("empty", "");
  add("gaps", "A-.~");
  doc.modified = true;
  const auto file = path("out.fas");
  ASSERT_TRUE(writeFasta(doc, file));
  // An LF follows each full 50 residues and another closes the record. Exactly 50 therefore leave
  // an empty line, 51 put the G on a line of its own, and an empty sequence is a header with an
  // empty line.
  EXPECT_EQ(slurp(file), ">fifty\n" + std::string(50, 'A') + "\n\n" +
                             ">fifty-one\n" + std::string(50, 'C') + "\nG\n" +
                             ">empty\n\n" +
                             ">gaps\nA-.~\n");
  EXPECT_EQ(doc.formatCode, FormatFasta);
  EXPECT_EQ(doc.fileName, file);
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(host.repaints, 1);
}

TEST_F(FastaTest, ConsensusQuestionDecidesTheWrite) {
  add("a", "AC");
  add("Consensus", "A?");
  doc[1].consensusRow = true;
  const auto file = path("c.fas");
  const std::string question =
      "This document contains a consensus sequence.\nBecause this sequence may contain non-standard characters,\n"
      "the consesus sequence(s) will not be saved in this format.\nTo save a consensus sequence, you must save in "
      "Tervala format.\nContinue with save?";

  // The answer is set before the call because the question comes up inside writeFasta. No must
  // give false and create no file; Yes, further down, writes the other rows and leaves the
  // consensus row out.
  dialogs.answerMessage(plat::No);
  EXPECT_FALSE(writeFasta(doc, file));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, question);
  EXPECT_EQ(dialogs.messages[0].caption, "Confirmation");
  EXPECT_EQ(dialogs.messages[0].buttons, plat::Yes | plat::No);
  EXPECT_EQ(dialogs.messages[0].icon, plat::Icon::Question);
  EXPECT_EQ(doc.formatCode, FormatNone);

  dialogs.answerMessage(plat::Yes);
  EXPECT_TRUE(writeFasta(doc, file));
  EXPECT_EQ(slurp(file), ">a\nAC\n");
}

TEST_F(FastaTest, FailedSaveKeepsTheDocumentAndTheOldFile) {
  add("a", "AC");
  doc.modified = true;
  // Values that a successful FASTA save would replace, so the checks at the end show that neither
  // failed save touched them.
  doc.fileName = "old.fas";
  doc.formatCode = FormatGenBank;
  EXPECT_FALSE(writeFasta(doc, path("missing/folder/x.fas")));
  // A target that can't be replaced (a folder) stays as it was.
  QDir(QString::fromStdString(dir.path().toStdString())).mkdir("taken");
  EXPECT_FALSE(writeFasta(doc, path("taken")));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(path("taken"))).isDir());
  // Each names the file and the reason.
  EXPECT_EQ(dialogs.messageTexts(),
            (Strings{"Unable to Save File in specified location\n\n" + path("missing/folder/x.fas") + "\nThe folder " +
                         path("missing/folder") + " does not exist.",
                     "Unable to Save File in specified location\n\n" + path("taken") + "\nThe name is that of a folder."}));
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(doc.fileName, "old.fas");
  EXPECT_EQ(doc.formatCode, FormatGenBank);
}

TEST_F(FastaTest, RoundTripKeepsTitlesAndResidues) {
  // These 126 residues are split into lines of 50, 50 and 26 and must come back joined. The title
  // has a single space between its words, as two would cut it on reading.
  add("alpha beta", std::string(120, 'A') + "--..~~");
  add("prot", "MKVEFLLQ", ClassProtein, "Protein");
  const auto file = path("rt.fas");
  ASSERT_TRUE(writeFasta(doc, file));
  AlignDocument back;
  readFasta(back, slurp(file));
  ASSERT_EQ(back.seqCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i].title, doc[i].title);
    EXPECT_EQ(back[i].data.residues, doc[i].data.residues);
    // The file carries no type, so it is worked out again from the letters; MKVEFLLQ gives Protein
    // since no U came before it.
    EXPECT_EQ(back[i].typeText, doc[i].typeText);
  }
}

}  // namespace
