#pragma once
// Titles from GenBank header texts, and the number typed into the ruler start box.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace docs {
class AlignDocument;
struct seqStruct;
}  // namespace docs

namespace titles {

enum class HeaderField { Locus, Definition, Accession, PidNid };

// The title a Rename command gives the record, or nullopt when the header text is empty.
// LOCUS and DEFINITION lose their 12-character keyword column; DEFINITION also its final
// line break.
std::optional<std::string> titleFromHeader(const docs::seqStruct& rec, HeaderField field);

// Renames every selected record that has the header text; returns the records renamed.
std::vector<int> renameFromHeader(docs::AlignDocument& doc, HeaderField field);

// The ruler start box's text: empty or a lone minus waits for more typing; anything but an
// optional leading minus and digits (or a number beyond the integer range) is invalid.
struct RulerStartText {
  enum Kind { Wait, Invalid, Number } kind = Wait;
  int value = 0;
};
RulerStartText parseRulerStart(std::string_view text);

}  // namespace titles
