#pragma once
// A sequence window as the commands both windows share read it: where it is (its frame and
// folders) and its rows (which ones a command takes, and each row's title, letters and
// residue class). The alignment and contig windows each make these from their own
// document, so the web, BLAST and restriction-map launchers are one path for both.
#include "web/blastquery.h"

#include <functional>
#include <string>

class AlignMainWindow;
class QWidget;

namespace seqwin {

// Where a window's commands open what they open; read when a command runs.
struct Place {
  QWidget* window = nullptr;        // owner of the dialogs a command opens
  AlignMainWindow* main = nullptr;  // the main frame, or none
  std::string programDir, tempDir;
};

// The rows a command may take: `selected` says which count, `entry` gives one row's title,
// its letters as the analyses read them (gaps kept) and its residue class.
struct Rows {
  int count = 0;
  std::function<bool(int)> selected;
  std::function<web::QueryEntry(int)> entry;
  // What a one-row command says when more than one row counts.
  const char* tooMany = "More than one sequence selected!";
};

}  // namespace seqwin
