// Big texts are read in parts on several threads. A read in parts must give exactly what a
// read in one part gives, wherever the parts start and whatever the text holds: records,
// types, header texts, masks, messages, errors and what the window was told.
#include "doc_testing.h"

#include "documents/formatcommon.h"
#include "documents/genbank.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>

using namespace docs;

namespace {

using Reader = bool (*)(AlignDocument&, std::string_view);
using Writer = bool (*)(AlignDocument&, const std::string&);

struct Format {
  const char* name;
  Reader read;
  Writer write;
  bool aligned;  // rows of one length
};

// GCG and Clustal have no writers: laid out here as other programs write them.
bool saveText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return true;
}

// One sequence of every row's residues, numbered lines of five groups of ten.
bool writeGcgLayout(AlignDocument& d, const std::string& path) {
  std::string r;
  for (const auto& s : d.seqs) r.append(s->data.residues.view());
  std::string out = d[0].title + "  Length: " + std::to_string(r.size()) + "  Check: 0  ..\n\n";
  for (size_t j = 0; j < r.size(); j += 50) {
    char num[24];
    std::snprintf(num, sizeof num, "%8zu  ", j + 1);
    out += num;
    for (size_t k = j; k < std::min(r.size(), j + 50); k += 10) out += r.substr(k, 10) + (k + 10 < j + 50 ? " " : "");
    out += "\n";
  }
  return saveText(path, out);
}

// Blocks of 60 columns, names padded to 16, a conservation line and an empty line after each.
bool writeClustalLayout(AlignDocument& d, const std::string& path) {
  std::string out = "CLUSTAL W (1.83) multiple sequence alignment\n\n\n";
  const size_t L = size_t(d.alignLength);
  for (size_t b = 0; b < L; b += 60) {
    for (const auto& s : d.seqs) {
      std::string name = s->title.substr(0, 15);
      name.resize(16, ' ');
      out += name;
      out.append(s->data.residues.view().substr(b, 60));
      out += '\n';
    }
    std::string marks(std::min<size_t>(60, L - b), ' ');
    for (size_t k = 0; k < marks.size(); k += 7) marks[k] = "*:."[(b + k) % 3];
    out += std::string(16, ' ') + marks + "\n\n";
  }
  return saveText(path, out);
}

// The Clustal reader takes a path. A case reads one text many times over, in parts and
// whole: the file is written only when the text changes.
bool readClustalText(AlignDocument& d, std::string_view text) {
  static struct Saved {
    std::string path = QDir::tempPath().toStdString() + "/parts_test_" + std::to_string(QCoreApplication::applicationPid()) + ".aln";
    std::optional<std::string> text;
    ~Saved() {
      if (text) std::remove(path.c_str());
    }
  } saved;
  if (saved.text != text) {
    saveText(saved.path, std::string(text));
    saved.text = std::string(text);
  }
  return readClustal(d, saved.path);
}

const Format kFormats[] = {
    {"PIR", readPir, writePir, false},
    {"Phylip3", readPhylip3, writePhylip3, true},
    {"Phylip4", readPhylip4, writePhylip4, true},
    {"GenBank", readGenBank, writeGenBank, false},
    {"GCG", readGcg, writeGcgLayout, false},
    {"Clustal", readClustalText, writeClustalLayout, true},
};

class PartsTest : public ::testing::TestWithParam<Format> {
 protected:
  ~PartsTest() override { fmt::partSettings() = fmt::PartSettings{}; }

  size_t kept = 0;  // reads that kept their parts

  // Everything a read leaves behind, as one text so a difference shows where it is.
  std::string outcome(std::string_view text) {
    doctest::RecordingHost host;
    AlignDocument d;
    d.setHost(&host);
    dialogs.messages.clear();
    std::string o;
    try {
      o += GetParam().read(d, text) ? "stays\n" : "closed\n";
    } catch (const plat::Error& e) {
      o += std::string("error: ") + e.what() + "\n";
    } catch (const plat::SilentAbort&) {
      o += "aborted\n";
    }
    if (d.partsRead == AlignDocument::PartsRead::Kept) ++kept;
    for (const auto& m : dialogs.messageTexts()) o += "message: " + m + "\n";
    o += "masks " + std::to_string(d.seqMaskIndex) + " " + std::to_string(d.numberingMaskIndex) + "\n";
    o += "host " + std::to_string(host.added) + " " + std::to_string(host.repaints) + " " +
         std::to_string(host.closes) + " " + std::to_string(host.messagesRun) + "\n";
    for (const auto& c : host.counts) o += "count: " + c + "\n";
    for (const auto& s : d.seqs) {
      o += "[" + s->title + "] " + s->typeText + "/" + std::to_string(s->data.residueClass) + " " +
           s->data.residues.str() + "\n";
      for (const std::string* h : {&s->locus, &s->definition, &s->accession, &s->pidNid, &s->dbSource, &s->keywords,
                                   &s->source, &s->reference, &s->comment, &s->features})
        if (!h->empty()) o += "  " + *h + "\n";
    }
    return o;
  }
  std::string whole(std::string_view text) {
    fmt::partSettings() = fmt::PartSettings{};
    fmt::partSettings().from = size_t(-1);
    return outcome(text);
  }
  // Split as the reader chooses, or at the given places as they are.
  std::string inParts(std::string_view text, size_t parts, std::vector<size_t> starts = {}) {
    auto& s = fmt::partSettings();
    s.from = 0;
    s.parts = parts;
    s.starts = std::move(starts);
    return outcome(text);
  }

  // A random document written by the format's writer.
  std::string randomFile(std::mt19937& rng, int rows, int columns) {
    AlignDocument d;
    doctest::RecordingHost host;
    d.setHost(&host);
    const std::string alphabet = "ACGTACGTACGTN-.~";
    const std::string protein = "MKVEFLIDPQ";
    for (int r = 0; r < rows; ++r) {
      const int len = GetParam().aligned ? columns : int(rng() % unsigned(2 * columns + 1));
      std::string res(size_t(len), 'A');
      const bool isProtein = rng() % 4 == 0;
      for (auto& c : res) c = isProtein ? protein[rng() % protein.size()] : alphabet[rng() % alphabet.size()];
      if (rng() % 5 == 0 && !res.empty()) res[rng() % res.size()] = 'U';
      HeaderTexts h;
      if (rng() % 2) {
        h.features = "FEATURES             Location/Qualifiers\n     source          1.." + std::to_string(len + 1) +
                     "\n                     /organism=\"Some thing\"\n     CDS             complement(3..>9)\n"
                     "                     /note=\"a note that runs on\n                     over two lines\"\n";
        h.comment = "COMMENT     first line\n            second line\n";
      }
      // Some titles look like record starts or masks.
      std::string title = "seq" + std::to_string(r) + "_" + std::to_string(rng() % 1000);
      if (r == 2) title = "a>P1;b";
      if (r == 3 && rng() % 2) title = "mask";
      d.addSequence(title, res, isProtein ? "Protein" : "DNA", isProtein ? ClassProtein : ClassNucleotide, h);
    }
    d.updateAlignmentLength();
    const std::string path = dir.path().toStdString() + "/f";
    EXPECT_TRUE(GetParam().write(d, path));
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  testing_support::ScriptedDialogs dialogs;
  QTemporaryDir dir;
};

// Awkward places to break a text: every byte of it, one part boundary or two.
TEST_P(PartsTest, PartsStartingAnywhereGiveTheWholeRead) {
  std::mt19937 rng(7);
  // Five blocks of PHYLIP 4, so parts can start at the third one and later.
  const std::string text = randomFile(rng, 6, GetParam().aligned ? 230 : 120);
  const std::string expected = whole(text);
  ASSERT_NE(expected.find('['), std::string::npos);
  EXPECT_EQ(inParts(text, 4), expected);
  for (size_t at = 1; at < text.size(); ++at) {
    ASSERT_EQ(inParts(text, 2, {at}), expected) << "part starts at " << at;
    if (at % 4) continue;
    const size_t second = at + rng() % (text.size() - at);
    ASSERT_EQ(inParts(text, 3, {at, second}), expected) << "parts start at " << at << " and " << second;
  }
  // Some of those were the reader's own record starts and kept their parts.
  EXPECT_GT(kept, 0u);
}

TEST_P(PartsTest, RandomDocumentsKeepTheirParts) {
  std::mt19937 rng(11);
  for (int round = 0; round < 12; ++round) {
    const std::string text = randomFile(rng, 12 + int(rng() % 20), 160 + int(rng() % 300));
    const std::string expected = whole(text);
    for (size_t parts : {2u, 3u, 5u, 8u}) {
      const size_t before = kept;
      ASSERT_EQ(inParts(text, parts), expected) << "round " << round << ", " << parts << " parts";
      EXPECT_EQ(kept, before + 1) << "round " << round << ", " << parts << " parts";
    }
  }
}

// Files broken in every way: NULs, lost or doubled lines, stray record starts, cut short.
TEST_P(PartsTest, MalformedFilesGiveTheSameOutcome) {
  std::mt19937 rng(5);
  const std::vector<std::string> strays = {std::string(1, '\0'), "\n", "\r", ">P1;x\n", ">DL;\n\n*", "LOCUS       x\n", "ORIGIN\n",
                                           "//\n", "DEFINITION  y\n", "   DEFINITION  z\n", "SQM\n", " 2 40\n",
                                           "x 7 y\n", "          ", "FEATURES\n"};
  for (int round = 0; round < 80; ++round) {
    std::string text = randomFile(rng, 2 + int(rng() % 8), 10 + int(rng() % 120));
    for (int m = 1 + int(rng() % 3); m > 0; --m) {
      const size_t at = rng() % (text.size() + 1);
      switch (rng() % 4) {
        case 0: text.insert(at, strays[rng() % strays.size()]); break;
        case 1: text.erase(at, rng() % 40); break;
        case 2: text.resize(at); break;
        default: {
          const size_t nl = text.find('\n', at);
          if (nl != std::string::npos) text.insert(at, text.substr(at, nl + 1 - at));
        }
      }
    }
    const std::string expected = whole(text);
    ASSERT_EQ(inParts(text, 2 + rng() % 5), expected) << "round " << round;
    if (text.size() > 1) {
      const size_t at = 1 + rng() % (text.size() - 1);
      ASSERT_EQ(inParts(text, 2, {at}), expected) << "round " << round << ", part at " << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, PartsTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& i) { return std::string(i.param.name); });

}  // namespace
