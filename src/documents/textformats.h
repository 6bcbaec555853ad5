#pragma once
// Readers and writers of the text sequence formats: FASTA, NBRF/PIR, PHYLIP 3.2 and 4,
// GCG, raw and Clustal (read only) and the formatted text layout (write only).
//
// Readers take the file's bytes (up to the first NUL) or, where they open the file
// themselves, its path; they add records through AddSequence and finish the document
// (count label, repaint, modified flag cleared). Writers build the whole file in memory
// and replace the target atomically; they return false when nothing was written
// (consensus question answered No, or the save failed and was reported).
#include "documents/aligndocument.h"

#include <string>
#include <string_view>

namespace docs {

// The readers of many records let the user interface run while they read and return
// false when the window was closed meanwhile (host().closeWindow() has then been called).

// FASTA. Errors while reading are reported by the reader itself (readStopped is set).
bool readFasta(AlignDocument& doc, std::string_view text);
bool writeFasta(AlignDocument& doc, const std::string& path);

// NBRF/PIR. Errors while reading pass on to the caller.
bool readPir(AlignDocument& doc, std::string_view text);
bool writePir(AlignDocument& doc, const std::string& path);

// PHYLIP: 3.2 is sequential, 4 interleaved. A header count that is not an integer
// raises plat::Error; errors pass on to the caller.
bool readPhylip3(AlignDocument& doc, std::string_view text);
bool readPhylip4(AlignDocument& doc, std::string_view text);
bool writePhylip3(AlignDocument& doc, const std::string& path);
bool writePhylip4(AlignDocument& doc, const std::string& path);

// GCG (one record). Sets the loading flag while it reads; returns false when the window
// was closed meanwhile (host().closeWindow() has then been called).
bool readGcg(AlignDocument& doc, std::string_view text);
// Raw: the whole file as one record titled by the file name. Reports its own errors
// (readStopped is set).
void readRaw(AlignDocument& doc, const std::string& path);
// Clustal; opens the file itself. Errors while reading pass on to the caller.
bool readClustal(AlignDocument& doc, const std::string& path);
// The two on a file already opened. Like every reader through a MappedFile, they throw
// FileChanged (documents/mappedfile.h) before adding anything when the file changed or
// ended while it was read.
class MappedFile;
void readRaw(AlignDocument& doc, const MappedFile& file);
bool readClustal(AlignDocument& doc, const MappedFile& file);

// Formatted text: residuesPerRow R (20..200), titleChars T (5..30). Leaves the document
// as it was; asks no consensus question.
bool writeFormattedText(const AlignDocument& doc, const std::string& path, int residuesPerRow, int titleChars);

// The text without its gap characters '-', '~' and '.'.
std::string stripGapChars(std::string_view s);

}  // namespace docs
