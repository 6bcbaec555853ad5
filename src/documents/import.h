#pragma once
// Reading a file of an alignment format into a document that may already hold records:
// the new records follow the old ones. Used when files or the clipboard are imported
// into an open window, and by the merge and append commands.
#include "documents/aligndocument.h"
#include "documents/filekind.h"

#include <string>
#include <string_view>

namespace docs {

// Whether a kind of file is read into an alignment document.
bool isAlignmentKind(FileKind kind);

// Runs the reader of the kind on the file (path readers) or its text. Returns false when
// the reader stopped (window closed, damaged project file) or the kind is no alignment
// format; otherwise the document is marked modified. Readers report their own errors.
// A file that changed or ended while it was read (the text of a MappedFile, or a path
// reader's own) throws FileChanged, and the document is left as it was.
bool readIntoDocument(AlignDocument& doc, FileKind kind, const std::string& path, std::string_view text);

// Detects the kind from the bytes and reads them: the whole import of one file.
bool importFile(AlignDocument& doc, const std::string& path);

}  // namespace docs
