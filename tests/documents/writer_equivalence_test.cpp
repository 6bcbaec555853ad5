// The streamed writers against plain ones written straight from the layout rules, one
// character at a time, on random documents: the bytes must be the same.
#include "doc_testing.h"

#include <random>

using namespace docs;
using doctest::DocTest;

namespace {

std::string nameColumn(const std::string& title, size_t number) {
  const size_t b = title.find_first_not_of(" \t\r\n");
  std::string c = b == std::string::npos ? "Seq" + std::to_string(number) : title.substr(b, 10);
  c.resize(13, ' ');
  return c;
}

char written(const std::string& r, size_t j) {
  if (j >= r.size()) return '-';
  return (r[j] == '.' || r[j] == '~') ? '-' : r[j];
}

std::string plainFasta(const AlignDocument& d) {
  std::string out;
  for (const auto& s : d.seqs) {
    out += ">" + s->title + "\r\n";
    const std::string r = s->data.residues.str();
    for (size_t i = 0; i < r.size(); ++i) {
      out += r[i];
      if ((i + 1) % 50 == 0) out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

std::string plainPir(const AlignDocument& d) {
  std::string out;
  for (const auto& s : d.seqs) {
    const bool nuc = s->data.residueClass == ClassNucleotide;
    std::string name = s->title;
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126) c = '_';
    const std::string r = s->data.residues.str();
    out += (nuc ? ">DL;" : ">P1;") + name + "\r\n" + s->title + "  " + std::to_string(r.size()) + (nuc ? " bp" : " aa");
    for (size_t i = 1; i <= r.size(); ++i) {
      if ((i - 1) % 50 == 0) out += "\r\n ";
      out += r[i - 1];
      if (i % 10 == 0 && i % 50 != 0) out += ' ';
    }
    out += "*\r\n\r\n";
  }
  return out;
}

std::string plainPhylip4(const AlignDocument& d) {
  const size_t L = size_t(d.alignLength);
  std::string out = " " + std::to_string(d.seqCount()) + " " + std::to_string(L) + "\r\n";
  std::vector<std::string> rows;
  for (const auto& s : d.seqs) rows.push_back(s->data.residues.str());
  for (size_t b = 0; b <= L / 50; ++b) {
    const size_t first = 50 * b, k = std::min<size_t>(L - first, 50);
    for (int i = 0; i < d.seqCount(); ++i) {
      out += b == 0 ? nameColumn(d[i].title, size_t(i) + 1) : std::string(13, ' ');
      const std::string& r = rows[size_t(i)];
      for (size_t j = 1; j <= k; ++j) {
        out += written(r, first + j - 1);
        if (j % 10 == 0) out += ' ';
      }
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

std::string plainPhylip3(const AlignDocument& d) {
  const size_t L = size_t(d.alignLength);
  std::string out = " " + std::to_string(d.seqCount()) + " " + std::to_string(L) + " I\r\n";
  for (int i = 0; i < d.seqCount(); ++i) {
    out += nameColumn(d[i].title, size_t(i) + 1);
    const std::string r = d[i].data.residues.str();
    for (size_t pos = 1; pos <= L; ++pos) {
      out += written(r, pos - 1);
      if (pos % 10 == 0 && pos % 50 != 0) out += ' ';
      if (pos % 50 == 0 && pos != L) out += "\r\n             ";
    }
    out += "\r\n";
  }
  return out;
}

class WriterEquivalenceTest : public DocTest {};

TEST_F(WriterEquivalenceTest, StreamedWritersMatchPlainOnesOnRandomDocuments) {
  std::mt19937 rng(20261214);
  const std::string titles[] = {"", "a", "two words", "  leading", "exactly10c", "a title longer than ten", " "};
  const std::string alphabet = "ACGTUacgtMKVEF*-.~N";
  for (int round = 0; round < 60; ++round) {
    AlignDocument d;
    d.setHost(&host);
    const int records = int(rng() % 6);
    for (int i = 0; i < records; ++i) {
      // Lengths around the line and group sizes: empty, short, multiples of 10 and 50 and not.
      const size_t lengths[] = {0, 1, 9, 10, 11, 49, 50, 51, 99, 100, 101, 137, 250};
      const size_t n = lengths[rng() % 13] + (round % 3 == 0 ? rng() % 7 : 0);
      std::string r(n, 'A');
      for (auto& c : r) c = alphabet[rng() % alphabet.size()];
      const bool protein = rng() % 2;
      d.addSequence(titles[rng() % 7], std::move(r), protein ? "Protein" : "DNA",
                    protein ? ClassProtein : ClassNucleotide);
    }
    d.updateAlignmentLength();
    struct W {
      const char* name;
      bool (*write)(AlignDocument&, const std::string&);
      std::string (*plain)(const AlignDocument&);
    } writers[] = {{"FASTA", writeFasta, plainFasta},
                   {"PIR", writePir, plainPir},
                   {"PHYLIP 4", writePhylip4, plainPhylip4},
                   {"PHYLIP 3.2", writePhylip3, plainPhylip3}};
    for (const auto& w : writers) {
      SCOPED_TRACE(std::string(w.name) + ", round " + std::to_string(round));
      const std::string want = w.plain(d);
      ASSERT_TRUE(w.write(d, path("w.out")));
      EXPECT_EQ(slurp(path("w.out")), want);
    }
  }
}

// A file far larger than the writers' buffer comes out whole.
TEST_F(WriterEquivalenceTest, TextsLargerThanTheBufferAreWrittenWhole) {
  std::mt19937 rng(7);
  for (int i = 0; i < 3; ++i) {
    std::string r(size_t(3) << 20, 'A');
    for (auto& c : r) c = "ACGT-"[rng() % 5];
    add("big" + std::to_string(i), r);
  }
  doc.updateAlignmentLength();
  ASSERT_TRUE(writeFasta(doc, path("big.fas")));
  EXPECT_EQ(slurp(path("big.fas")), plainFasta(doc));
  ASSERT_TRUE(writePhylip4(doc, path("big.phy")));
  EXPECT_EQ(slurp(path("big.phy")), plainPhylip4(doc));
}

}  // namespace
