#pragma once
// The Save As types of the sequence windows' alignment writers and the steps around a
// write: the dialog's filter and the asking, the names completed for a type, the check
// that a file may be written, and the document written in the chosen type. The alignment
// window's Save As and the contig window's exports use them alike.
#include "platform/dialogs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;
namespace docs {
class AlignDocument;
}

namespace savetypes {

// Filter indexes of the Save As dialog (from 1): 1 GenBank, 2 Phylip 4, 3 Phylip 3.2,
// 4 NBRF/PIR, 5 Fasta, 6 text, 7 project file, 8 all files.
constexpr int kTextFilter = 6;
constexpr int kAllFilesFilter = 8;

inline constexpr const char* kChooseType =
    "Please specify the format to save\nby choosing a file type in the\n\"Save as type\" drop-down";
inline constexpr const char* kPermissionDenied =
    "Permission denied\nPlease make sure the file is not read only,\nand the disk is not locked";

// The dialog's filter text: "description|patterns" of every type, joined by '|'.
std::string filter();

// The "Save Alignment ..." dialog with these types, on `ownType` (the document's own
// format, 0 for none) or else the type the settings remember, started in `folder` (the
// settings' save folder when empty) and offering `name` renamed for that type (none when
// empty). The answer comes resolved (resolveTarget): a name typed for a format no type
// writes, and a name changed onto an existing file, are asked about first, and No opens the
// dialog again. `answered` runs on every answer but
// a cancel (a window puts its toggled translations back); then the type written and the
// folder are remembered. Where "All Files" leaves the format open the message shows and
// the dialog asks again. Nothing when cancelled; an empty name when a folder was chosen.
std::optional<plat::FileAnswer> askSaveTarget(const std::string& folder, const std::string& name,
                                              const std::function<void()>& answered = {}, int ownType = 0);

// The same dialog for an export into a new document (spliced, translated), started in
// `folder`; nothing is remembered, No to a question about the name ends the export, and
// "All Files" with a name of no type shows the message and ends it too.
std::optional<plat::FileAnswer> askExportTarget(const std::string& folder);

// The name to write and its type, from the name typed and the type chosen: an extension a
// type takes chooses that type (the chosen one when it takes it too), an extension of a
// format these types cannot write becomes the chosen type's (`foreignExtension` is then the
// typed one, which the dialog asks about), and a name without a known extension gets the
// chosen type's. With "All Files" and no type's extension the type stays open (index 8). A
// folder (a name ending in '/') gives an empty name.
struct Target {
  std::string name;
  int filterIndex = 0;
  std::string foreignExtension;
};
Target resolveTarget(const std::string& typed, int filterIndex);

// The format an extension (lower case, with its dot, as plat::extensionOf gives it) stands
// for among the Save As types and the formats they cannot write, as a question names it
// ("GenBank", "Clustal", ...); empty for any other extension.
std::string formatOfExtension(const std::string& extension);

// The Save As type of a document format code; 0 for a format without a writer.
int filterForFormat(int32_t code);

// The chosen name with the type's extension added when it has none of its own (any
// other index: the "All Files" type, which adds none); empty when the name is a folder.
std::string completeName(const std::string& name, int filterIndex);

// The name for a file of the type: an extension naming another format becomes the type's.
std::string nameForType(const std::string& name, int filterIndex);

// Whether the existing file can be opened for writing (it is neither created nor
// truncated); the "Permission denied" message, naming the file, shows when not.
bool openableForWriting(const std::string& path);

// The text export's layout (residues a row, title characters), asked over `owner` from
// 60 and 10; false when the dialog was cancelled.
bool askTextLayout(QWidget* owner, int& residuesPerRow, int& titleChars);

// The document written in type `filterIndex`; the text type asks its layout first, and
// any index outside 1..6 writes the project file.
bool writeAlignment(QWidget* owner, docs::AlignDocument& d, int filterIndex, const std::string& path);

}  // namespace savetypes
