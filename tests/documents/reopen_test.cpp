// Every writer's output opens again in this program: detection names its format and the
// reader gives the records back.
#include "doc_testing.h"

#include "documents/filekind.h"
#include "documents/genbank.h"
#include "documents/projectfile.h"

using namespace docs;
using doctest::DocTest;
using doctest::residuesOf;
using doctest::titlesOf;
using Strings = std::vector<std::string>;

namespace {

struct Writer {
  const char* name;
  bool (*write)(AlignDocument&, const std::string&);
  FileKind kind;
};

// Reads a file as opening it by its content would.
bool reopen(AlignDocument& d, const std::string& file, const std::string& bytes, FileKind& kind) {
  kind = detectFileKind(bytes);
  switch (kind) {
    case FileKind::GenBank: readGenBank(d, bytes); return true;
    case FileKind::Pir: readPir(d, bytes); return true;
    case FileKind::Fasta: readFasta(d, bytes); return true;
    case FileKind::Phylip3: readPhylip3(d, bytes); return true;
    case FileKind::Phylip4: readPhylip4(d, bytes); return true;
    case FileKind::Project: return readProject(d, file) == ProjectRead::Read;
    default: return false;
  }
}

bool isPhylip(FileKind k) { return k == FileKind::Phylip3 || k == FileKind::Phylip4; }

class ReopenTest : public DocTest {};

TEST_F(ReopenTest, EveryWriterOutputIsRecognisedAndReadsBackTheSameRecords) {
  const Writer writers[] = {
      {"FASTA", writeFasta, FileKind::Fasta},         {"PIR", writePir, FileKind::Pir},
      {"PHYLIP 3.2", writePhylip3, FileKind::Phylip3}, {"PHYLIP 4", writePhylip4, FileKind::Phylip4},
      {"GenBank", writeGenBank, FileKind::GenBank},    {"project", writeProject, FileKind::Project},
  };
  struct Doc {
    const char* what;
    Strings titles, residues;
  };
  const std::string c10 = "ACGTACGTAC";
  const Doc docsToWrite[] = {
      {"one short record", {"one"}, {c10}},
      {"one record of 50", {"one"}, {c10 + c10 + c10 + c10 + c10}},
      {"one long record", {"one"}, {std::string(137, 'G')}},
      {"stops inside protein records", {"p1", "p2"}, {"MK*LVEFGH*KK*MK*LVEFGH*KK*MK*LVEFGH*KK*", "MKV*" + std::string(35, 'L')}},
      {"an untitled record", {"first", "", "third"}, {c10, c10, c10}},
      {"three records of 60", {"a", "b b", "c"}, {std::string(60, 'A'), std::string(60, 'C'), std::string(60, 'T')}},
  };
  for (const auto& w : writers) {
    for (const auto& dd : docsToWrite) {
      SCOPED_TRACE(std::string(w.name) + ": " + dd.what);
      AlignDocument d;
      for (size_t k = 0; k < dd.titles.size(); ++k) {
        const bool protein = dd.residues[k].find('*') != std::string::npos;
        d.addSequence(dd.titles[k], dd.residues[k], protein ? "Protein" : "DNA",
                      protein ? ClassProtein : ClassNucleotide);
      }
      d.updateAlignmentLength();
      const std::string file = path("out");
      dialogs.messages.clear();
      ASSERT_TRUE(w.write(d, file));
      AlignDocument back;
      FileKind kind = FileKind::Unknown;
      ASSERT_TRUE(reopen(back, file, slurp(file), kind)) << int(kind);
      // A sequential file whose rows fit on one line is laid out as an interleaved one of one
      // block: either reader gives the same records.
      if (isPhylip(w.kind)) EXPECT_TRUE(isPhylip(kind)) << int(kind);
      else EXPECT_EQ(kind, w.kind);
      Strings want = dd.residues;
      if (isPhylip(w.kind))  // rows are filled to the alignment length
        for (auto& r : want) r.resize(size_t(d.alignLength), '-');
      EXPECT_EQ(residuesOf(back), want);
      Strings titles = dd.titles;
      if (isPhylip(w.kind)) {
        // Names fill ten columns; an empty title gets a placeholder, and the writer says so.
        bool placeholder = false;
        for (size_t k = 0; k < titles.size(); ++k) {
          if (titles[k].empty()) {
            titles[k] = "Seq" + std::to_string(k + 1);
            placeholder = true;
          }
          titles[k].resize(10, ' ');
        }
        EXPECT_EQ(dialogs.messageTexts().size(), placeholder ? 1u : 0u);
        if (placeholder) {
          EXPECT_EQ(dialogs.messageTexts()[0],
                    "PHYLIP names cannot be empty: records without a title were saved as Seq2.");
        }
      }
      if (w.kind == FileKind::Pir) {
        // Names are one word: blanks become '_', and the writer says so.
        bool renamed = false;
        for (auto& t : titles)
          for (char& c : t)
            if (c == ' ') {
              c = '_';
              renamed = true;
            }
        EXPECT_EQ(dialogs.messageTexts(),
                  renamed ? Strings{"NBRF/PIR names are one word: titles with blanks were saved as b_b."} : Strings{});
      }
      EXPECT_EQ(titlesOf(back), titles);
    }
  }
}

}  // namespace
