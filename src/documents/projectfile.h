#pragma once
// The project file (.tvl): the binary format that keeps a whole alignment document:
// records with their features, groups, masks, positional markers, column anchors and
// associated trees. Little-endian; three versions share one reader. When a record has
// features from a GenBank feature import, a last section after the trees keeps each
// record's imported keys (a tag text, the record count, one text per record); older
// readers stop before it, and a file without it reads as it always did.
#include "documents/aligndocument.h"

#include <string>
#include <string_view>

namespace docs {

// The 24-byte magic texts and the versions they give.
inline constexpr std::string_view kProjectMagic3 = "**Tervala project file02";  // alignment window
inline constexpr std::string_view kProjectMagic2 = "**Tervala Project File02";  // contig window
inline constexpr std::string_view kProjectMagic1 = "**Tervala Project File**";  // work document
inline constexpr size_t kProjectHeaderSize = 200;

// The version the first 24 bytes give (1, 2 or 3; anything unknown reads as 1).
int projectVersion(std::string_view magic);

enum class ProjectRead {
  Read,     // the file is in the document
  Closed,   // the window was closed during the read; host().closeWindow() was called
  Refused,  // the file could not be opened or is damaged: reported, the document unchanged
};

// Reads a project file of any version, appending to the document. The whole file is
// checked before anything changes, so a damaged file leaves the document as it was.
// Sets the loading flag and lets the user interface run every 100 records; at the
// 20000-record limit the records added so far stay and plat::SilentAbort passes on.
// Into a non-empty document (import) the file's masks, group numbers and structure mask
// are shifted past what is already there, its groups and trees are added after the
// document's own, and its markers and anchors replace the document's when it has any.
// A file that changed or ended while it was read throws FileChanged (documents/mappedfile.h)
// and leaves the document as it was.
ProjectRead readProject(AlignDocument& doc, const std::string& path);
// The same on a file already opened.
class MappedFile;
ProjectRead readProject(AlignDocument& doc, const MappedFile& file);

// Writes the whole document as the current version. On success: format code 6, file
// name, modified cleared (repainted first when it was set). False after a reported failure;
// a document the reader would refuse (a feature key outside the table, a record past
// 2 GiB) is refused with a message naming the record, and the file is left as it was.
bool writeProject(AlignDocument& doc, const std::string& path);

// The bytes writeProject puts in the file; throws for a document writeProject refuses.
std::string projectBytes(const AlignDocument& doc);

}  // namespace docs
