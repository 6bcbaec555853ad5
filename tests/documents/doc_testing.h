/*
 * Puts recorders in place of a real window: the document under test calls a host that counts or
 * logs each call, so a test acts on the document and then reads the host's fields. The view
 * functions turn the sequences into string lists in document order, which one EXPECT_EQ can
 * compare whole; they take the document as an argument, so a second document can be viewed the
 * same way. Files are read and written in binary inside the fixture's own temporary folder, and
 * the line-end helpers let one text be tried in three forms.
 */
#pragma once
// Shared helpers of the document tests: a host that records what the window was told,
// temporary files, and compact views of a document.
#include "documents/aligndocument.h"
#include "documents/textformats.h"
#include "harness/scripted.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace doctest {

// Compact views of a document's records.
inline std::vector<std::string> titlesOf(const docs::AlignDocument& d) {
  std::vector<std::string> v;
  for (const auto& s : d.seqs) v.push_back(s->title);
  return v;
}
inline std::vector<std::string> residuesOf(const docs::AlignDocument& d) {
  std::vector<std::string> v;
  for (const auto& s : d.seqs) v.push_back(s->data.residues.str());
  return v;
}
// Joins the type text and the class number with a slash, so one string such as "DNA/1" checks
// both.
inline std::vector<std::string> typesOf(const docs::AlignDocument& d) {
  std::vector<std::string> v;
  for (const auto& s : d.seqs) v.push_back(s->typeText + "/" + std::to_string(s->data.residueClass));
  return v;
}

struct RecordingHost : docs::DocumentHost {
  std::vector<std::string> counts;
  int added = 0, layouts = 0, repaints = 0, closes = 0, messagesRun = 0;
  std::vector<bool> undoStates;
  std::vector<std::string> progress;  // "start:..", "pct:..", "label:..", "end"
  std::function<void()> onProcessMessages;
  void showSequenceCount(const std::string& c) override { counts.push_back(c); }
  void sequenceAdded() override { ++added; }
  void updateLayout() override { ++layouts; }
  void repaintSequences() override { ++repaints; }
  void setUndoEnabled(bool e) override { undoStates.push_back(e); }
  void processMessages() override {
    ++messagesRun;
    // Lets a test act in the middle of a long operation. The counter has already gone up by then,
    // and an unset hook is skipped because calling an empty std::function throws.
    if (onProcessMessages) onProcessMessages();
  }
  void closeWindow() override { ++closes; }
  void progressStart(const std::string& l) override { progress.push_back("start:" + l); }
  void progressPercent(int p) override { progress.push_back("pct:" + std::to_string(p)); }
  void progressLabel(const std::string& l) override { progress.push_back("label:" + l); }
  void progressEnd() override { progress.push_back("end"); }
};

// Every test gets a scripted dialog double, a recording host and a temporary folder.
class DocTest : public ::testing::Test {
 protected:
  DocTest() { doc.setHost(&host); }
  std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  static std::string slurp(const std::string& p) {
    // Binary mode keeps CR and LF as they stand on disk; a file that can't be opened gives an
    // empty string.
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static void spit(const std::string& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f << bytes;
  }
  void add(const std::string& title, const std::string& residues, int cls = docs::ClassNucleotide,
           const std::string& type = "DNA") {
    doc.addSequence(title, residues, type, cls);
  }
  std::vector<std::string> titles() const { return titlesOf(doc); }
  std::vector<std::string> residues() const { return residuesOf(doc); }
  std::vector<std::string> types() const { return typesOf(doc); }

  testing_support::ScriptedDialogs dialogs;
  // Declared before doc and so destroyed after it, which keeps the pointer handed over in the
  // constructor valid for the document's whole life.
  RecordingHost host;
  docs::AlignDocument doc;
  QTemporaryDir dir;
};

// The same text with LF, CR LF or CR line ends.
inline std::string withLineEnds(std::string text, const std::string& eol) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += eol;
    else out += c;
  }
  return out;
}

inline const std::vector<std::string> kLineEnds = {"\n", "\r\n", "\r"};
inline std::string eolName(const std::string& eol) { return eol == "\n" ? "LF" : eol == "\r" ? "CR" : "CRLF"; }

}  // namespace doctest
