// The streamed writers against plain ones written straight from the layout rules, one
// character at a time, on random documents: the bytes must be the same.
#include "doc_testing.h"
#include "documents/genbank.h"

#include <algorithm>
#include <random>

using namespace docs;
using doctest::DocTest;

namespace {

// Gives the 13-character PHYLIP name field: ten characters from the first non-blank on, padded
// with blanks. "a title longer than ten" becomes "a title lo" plus three blanks. A title of blanks
// takes "Seq" and the number, which callers pass counted from 1.
std::string nameColumn(const std::string& title, size_t number) {
  const size_t b = title.find_first_not_of(" \t\n");
  std::string c = b == std::string::npos ? "Seq" + std::to_string(number) : title.substr(b, 10);
  c.resize(13, ' ');
  return c;
}

// One PHYLIP cell. A row shorter than the alignment is filled up with '-', and the gap characters
// '.' and '~' are turned into '-' too, while '*' stays as it is.
char written(const std::string& r, size_t j) {
  if (j >= r.size()) return '-';
  return (r[j] == '.' || r[j] == '~') ? '-' : r[j];
}

// Without blanks or control characters at either end.
std::string trimmed(const std::string& t) {
  // The casts to unsigned char in both loops keep bytes above 127 from comparing as negative and
  // being cut off as blanks.
  size_t b = 0, e = t.size();
  while (b < e && static_cast<unsigned char>(t[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(t[e - 1]) <= ' ') --e;
  return t.substr(b, e - b);
}

std::string plainFasta(const AlignDocument& d, const std::string&) {
  std::string out;
  for (const auto& s : d.seqs) {
    out += ">" + s->title + "\n";
    const std::string r = s->data.residues.str();
    for (size_t i = 0; i < r.size(); ++i) {
      out += r[i];
      // The break comes after every 50th residue and the closing one is added regardless, so a row
      // of exactly 50 residues is followed by an empty line, and so is the title of an empty row.
      if ((i + 1) % 50 == 0) out += "\n";
    }
    out += "\n";
  }
  return out;
}

std::string plainPir(const AlignDocument& d, const std::string&) {
  std::string out;
  for (const auto& s : d.seqs) {
    const bool nuc = s->data.residueClass == ClassNucleotide;
    std::string name = trimmed(s->title);
    // Only the name after the ">DL;" or ">P1;" code is reduced to printable ASCII. The next line
    // repeats the title untouched, with its blanks.
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126) c = '_';
    const std::string r = s->data.residues.str();
    out += (nuc ? ">DL;" : ">P1;") + name + "\n" + s->title + "  " + std::to_string(r.size()) + (nuc ? " bp" : " aa");
    for (size_t i = 1; i <= r.size(); ++i) {
      // Breaking before residues 1, 51, 101 and so on, not after the 50th, keeps the closing '*'
      // on the last residue line. With an empty row the '*' lands directly behind the length.
      if ((i - 1) % 50 == 0) out += "\n ";
      out += r[i - 1];
      if (i % 10 == 0 && i % 50 != 0) out += ' ';
    }
    out += "*\n\n";
  }
  return out;
}

std::string plainPhylip4(const AlignDocument& d, const std::string&) {
  const size_t L = size_t(d.alignLength);
  std::string out = " " + std::to_string(d.seqCount()) + " " + std::to_string(L) + "\n";
  std::vector<std::string> rows;
  for (const auto& s : d.seqs) rows.push_back(s->data.residues.str());
  // The bound is inclusive, so a length that divides by 50 gets one more block without residues: L
  // = 100 gives blocks of 50, 50 and 0, the last with just the 13 blanks per record. An alignment
  // of length 0 still gets its name block this way.
  for (size_t b = 0; b <= L / 50; ++b) {
    const size_t first = 50 * b, k = std::min<size_t>(L - first, 50);
    for (int i = 0; i < d.seqCount(); ++i) {
      out += b == 0 ? nameColumn(d[i].title, size_t(i) + 1) : std::string(13, ' ');
      const std::string& r = rows[size_t(i)];
      for (size_t j = 1; j <= k; ++j) {
        out += written(r, first + j - 1);
        // Here the blank follows the 50th residue as well, so full lines end in one, unlike those
        // of plainPhylip3.
        if (j % 10 == 0) out += ' ';
      }
      out += "\n";
    }
    out += "\n";
  }
  return out;
}

std::string plainPhylip3(const AlignDocument& d, const std::string&) {
  const size_t L = size_t(d.alignLength);
  std::string out = " " + std::to_string(d.seqCount()) + " " + std::to_string(L) + " I\n";
  for (int i = 0; i < d.seqCount(); ++i) {
    out += nameColumn(d[i].title, size_t(i) + 1);
    const std::string r = d[i].data.residues.str();
    for (size_t pos = 1; pos <= L; ++pos) {
      out += written(r, pos - 1);
      if (pos % 10 == 0 && pos % 50 != 0) out += ' ';
      // The test against L avoids an indented empty line at the end: with L = 100 the row breaks
      // after 50 but not after 100.
      if (pos % 50 == 0 && pos != L) out += "\n             ";
    }
    out += "\n";
  }
  return out;
}

// The LOCUS name: one word, "Seq<n>" for a title of blanks only.
std::string plainLocusName(const std::string& title, size_t index) {
  if (title.find_first_not_of(" \t\n") == std::string::npos) return "Seq" + std::to_string(index + 1);
  std::string name;
  // Blanks inside the name become '_', so "two words" gives "two_words". Bytes above 126 are kept
  // here, whereas plainPir replaces them.
  for (char c : trimmed(title)) name += static_cast<unsigned char>(c) <= ' ' ? '_' : c;
  return name;
}

// GenBank entries of records without stored header texts but an accession.
std::string plainGenBank(const AlignDocument& d, const std::string&) {
  std::string out;
  for (int i = 0; i < d.seqCount(); ++i) {
    const seqStruct& s = d[i];
    const std::string r = s.data.residues.str();
    const std::string length = std::to_string(r.size()) + (s.data.residueClass == ClassNucleotide ? " bp" : " aa");
    out += "LOCUS       " + plainLocusName(s.title, size_t(i)) + "       " + length + "\n";
    out += "DEFINITION  " + s.title + "     " + length + "\n";
    out += "TITLE       " + s.title + "\n";
    // The mask roles are stored as record positions, so one record can carry both marker lines,
    // SQM before NBM.
    if (i == d.seqMaskIndex) out += "SQM\n";
    if (i == d.numberingMaskIndex) out += "NBM\n";
    if (!s.accession.empty()) out += "ACCESSION   " + s.accession + "\n";
    out += "ORIGIN\n";
    for (size_t j = 1; j <= r.size(); ++j) {
      if ((j - 1) % 50 == 0) {
        const std::string number = std::to_string(j);
        // Right-aligns the position of the line's first residue in nine columns. The subtraction
        // is unsigned and needs a number of at most nine digits. The leading break also leaves an
        // empty line after ORIGIN.
        out += "\n" + std::string(9 - number.size(), ' ') + number + " ";
      }
      out += r[j - 1];
      if (j % 5 == 0 && j % 50 != 0) out += ' ';
    }
    out += "\n//\n";
  }
  return out;
}

// The numbers line of a formatted block, built by the text edits that define it.
std::string plainNumbers(long first, long k) {
  // Starts with six blanks for each full five residues; the labels are then edited in. Both
  // helpers take positions counted from 1: insert clamps to the ends of the text, erase ignores a
  // position outside it.
  std::string text(size_t(6 * (k / 5)), ' ');
  auto insert = [&](const std::string& what, long pos) {
    text.insert(size_t(std::clamp<long>(pos, 1, long(text.size()) + 1) - 1), what);
  };
  auto erase = [&](long pos, long count) {
    if (pos >= 1 && pos <= long(text.size())) text.erase(size_t(pos - 1), size_t(count));
  };
  // p is the text column of residue m. With first = 1 and k = 20, "5" goes in at column 5 and "15"
  // at column 16, since the ruler above has a blank after ten residues.
  long p = 1;
  for (long m = first; m < first + k; ++m) {
    if (m % 5 == 0 && m % 10 != 0) {
      const std::string digits = std::to_string(m);
      const long w = long(digits.size());
      insert(digits, p);
      // Removes as many characters as the label added, so what follows it stays in its column.
      erase(p + w + 1, w);
      // Longer labels are moved left to stay centred on their residue: three digits end up in
      // columns p-1 to p+1, five digits in p-2 to p+2.
      if (m >= 100) erase(p - 2, 1);
      if (m >= 10000) erase(p - 2, 1);
    }
    // Steps over the blank between groups of ten. The first group of a line has none before it,
    // hence the test for p = 1.
    if ((m - 1) % 10 == 0 && p != 1) {
      insert("  ", p + 3);
      ++p;
    }
    ++p;
  }
  return text;
}

// Formatted text with R residues on a line and T title characters. Each block has a ruler, a
// numbers line and the rows; with no records the ruler and numbers are left out. As in
// plainPhylip4, a length that divides by R adds a block without residues.
template <int R, int T>
std::string plainFormatted(const AlignDocument& d, const std::string& path) {
  const long L = d.alignLength;
  std::vector<std::string> rows;
  for (const auto& s : d.seqs) rows.push_back(s->data.residues.str());
  std::string out = "\n\n     Alignment: " + path + "\n\n\n";
  long column = 1;
  for (long b = 0; b <= L / R; ++b) {
    const long k = std::min<long>(L - b * R, R);
    if (d.seqCount() > 0) {
      out += std::string(T + 3, ' ');
      for (long j = 1; j <= k; ++j) {
        out += j % 5 == 0 ? '|' : '.';
        if (j % 10 == 0) out += ' ';
      }
      out += "\n" + std::string(T + 3, ' ') + plainNumbers(column, k) + "\n";
      // The numbering runs on across blocks, so with R = 60 the second block starts at 61.
      column += k;
    }
    for (int i = 0; i < d.seqCount(); ++i) {
      std::string name = d[i].title.substr(0, T);
      name.resize(T + 3, ' ');
      out += name;
      const std::string& r = rows[size_t(i)];
      for (long j = 1; j <= k; ++j) {
        const size_t at = size_t(b * R + j - 1);
        // Short rows are filled with '.', not '-', and stored gap characters are written
        // unchanged.
        out += at < r.size() ? r[at] : '.';
        if (j % 10 == 0) out += ' ';
      }
      out += "\n";
    }
    out += "\n";
  }
  return out;
}

// Pairs a writer with its plain counterpart. Both take the path because the formatted text prints
// it in its heading.
struct Writer {
  const char* name;
  bool (*write)(AlignDocument&, const std::string&);
  std::string (*plain)(const AlignDocument&, const std::string&);
};

// Turns the line and title widths into template arguments, so that the four-argument writer fits
// the plain function pointer in Writer.
template <int R, int T>
bool writeFormatted(AlignDocument& d, const std::string& path) {
  return writeFormattedText(d, path, R, T);
}

// Random documents: titles with blanks or none, empty rows, rows around the line and group
// sizes and shorter than the alignment, every gap character.
void fillRandom(AlignDocument& d, std::mt19937& rng, int round) {
  // Expects an empty document, because d[i] below must be the record just added. Zero records is a
  // possible draw, so the headings of empty documents are compared too.
  const std::string titles[] = {"", "a", "two words", "  leading", "exactly10c", "a title longer than ten", " ",
                                "tab\there", "Turkey    ", " in between \t"};
  const std::string alphabet = "ACGTUacgtMKVEF*-.~N";
  const int records = int(rng() % 6);
  for (int i = 0; i < records; ++i) {
    const size_t lengths[] = {0, 1, 9, 10, 11, 49, 50, 51, 59, 60, 61, 99, 100, 101, 137, 250};
    // Every third round adds 0 to 6 residues, which moves lengths off the listed edges.
    const size_t n = lengths[rng() % 16] + (round % 3 == 0 ? rng() % 7 : 0);
    std::string r(n, 'A');
    for (auto& c : r) c = alphabet[rng() % alphabet.size()];
    const bool protein = rng() % 2;
    d.addSequence(titles[rng() % std::size(titles)], std::move(r), protein ? "Protein" : "DNA",
                  protein ? ClassProtein : ClassNucleotide);
    if (rng() % 3 == 0) d[i].accession = "AB" + std::to_string(rng() % 100000);
  }
  if (records > 0 && rng() % 3 == 0) d.seqMaskIndex = int32_t(rng() % unsigned(records));
  if (records > 0 && rng() % 3 == 0) d.numberingMaskIndex = int32_t(rng() % unsigned(records));
  // The PHYLIP and formatted layouts read alignLength, so it has to be current before anything is
  // written.
  d.updateAlignmentLength();
}

class WriterEquivalenceTest : public DocTest, public ::testing::WithParamInterface<Writer> {};

TEST_P(WriterEquivalenceTest, StreamedWriterMatchesPlainOneOnRandomDocuments) {
  // The fixed seed is set anew for each writer, so every one gets the same 60 documents and a
  // failing round can be repeated.
  std::mt19937 rng(20261214);
  for (int round = 0; round < 60; ++round) {
    AlignDocument d;
    d.setHost(&host);
    fillRandom(d, rng, round);
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string out = path("w.out");
    // The expected text is built before the writer runs, because the writer takes the document by
    // non-const reference and could change it.
    const std::string want = GetParam().plain(d, out);
    ASSERT_TRUE(GetParam().write(d, out));
    EXPECT_EQ(slurp(out), want);
  }
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Writers, WriterEquivalenceTest,
                         ::testing::Values(Writer{"Fasta", writeFasta, plainFasta}, Writer{"Pir", writePir, plainPir},
                                           Writer{"Phylip4", writePhylip4, plainPhylip4},
                                           Writer{"Phylip3", writePhylip3, plainPhylip3},
                                           Writer{"GenBank", writeGenBank, plainGenBank},
                                           Writer{"Text60x10", writeFormatted<60, 10>, plainFormatted<60, 10>},
                                           Writer{"Text20x5", writeFormatted<20, 5>, plainFormatted<20, 5>}),
                         [](const auto& info) { return std::string(info.param.name); });

class BigWriteTest : public DocTest {};

// A file far larger than the writers' buffer comes out whole.
TEST_F(BigWriteTest, TextsLargerThanTheBufferAreWrittenWhole) {
  // Three rows of 3145728 residues each. Random documents stop at 256 columns, so this is also
  // where the label shift for numbers from 10000 up gets exercised.
  std::mt19937 rng(7);
  for (int i = 0; i < 3; ++i) {
    std::string r(size_t(3) << 20, 'A');
    for (auto& c : r) c = "ACGT-"[rng() % 5];
    add("big" + std::to_string(i), r);
  }
  doc.updateAlignmentLength();
  ASSERT_TRUE(writeFasta(doc, path("big.fas")));
  EXPECT_EQ(slurp(path("big.fas")), plainFasta(doc, ""));
  ASSERT_TRUE(writePhylip4(doc, path("big.phy")));
  EXPECT_EQ(slurp(path("big.phy")), plainPhylip4(doc, ""));
  ASSERT_TRUE(writeGenBank(doc, path("big.gb")));
  EXPECT_EQ(slurp(path("big.gb")), plainGenBank(doc, ""));
  ASSERT_TRUE(writeFormattedText(doc, path("big.txt"), 60, 10));
  // Both calls need the same path, since it appears in the file.
  EXPECT_EQ(slurp(path("big.txt")), (plainFormatted<60, 10>(doc, path("big.txt"))));
}

}  // namespace
