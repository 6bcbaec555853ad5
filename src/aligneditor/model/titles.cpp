/*
 * Derives sequence titles from GenBank header texts and checks the number typed as a ruler start.
 * A rename walks the document's records and asks for one header field's title per selected record,
 * passing over those where the field is empty. The ruler parser works on its text alone and shares
 * nothing with the renaming.
 */
#include "aligneditor/model/titles.h"

#include "documents/aligndocument.h"

#include <charconv>

namespace titles {

std::optional<std::string> titleFromHeader(const docs::seqStruct& rec, HeaderField field) {
  const std::string* text = nullptr;
  switch (field) {
    case HeaderField::Locus: text = &rec.locus; break;
    case HeaderField::Definition: text = &rec.definition; break;
    case HeaderField::Accession: text = &rec.accession; break;
    case HeaderField::PidNid: text = &rec.pidNid; break;
  }
  if (text->empty()) return std::nullopt;
  // The GenBank reader keeps the VERSION line below the accession number.
  if (field == HeaderField::Accession) return text->substr(0, text->find_first_of("\r\n"));
  if (field == HeaderField::PidNid) return *text;
  // A text of 12 characters or fewer yields an empty title, not nullopt, so the record is still
  // renamed.
  std::string t = text->size() > 12 ? text->substr(12) : std::string();
  if (field == HeaderField::Definition) {
    // A last line feed goes while more than one character is left, a carriage return always.
    for (;;) {
      if (!t.empty() && t.back() == '\n' && t.size() > 1) t.pop_back();
      else if (!t.empty() && t.back() == '\r') t.pop_back();
      else break;
    }
  }
  return t;
}

std::vector<int> renameFromHeader(docs::AlignDocument& doc, HeaderField field) {
  std::vector<int> changed;
  for (int i = 0; i < doc.seqCount(); ++i) {
    docs::seqStruct& rec = doc[i];
    if (!rec.selected) continue;
    auto title = titleFromHeader(rec, field);
    if (!title) continue;
    rec.title = std::move(*title);
    // Indexes count from 0 and are recorded even when the new title equals the old.
    changed.push_back(i);
  }
  return changed;
}

RulerStartText parseRulerStart(std::string_view text) {
  if (text.empty() || text == "-") return {};
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-')) return {RulerStartText::Invalid, 0};
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits alone may still overflow: "99999999999" passes the scan above, then from_chars reports
  // it out of range.
  if (ec != std::errc() || end != text.data() + text.size()) return {RulerStartText::Invalid, 0};
  return {RulerStartText::Number, value};
}

}  // namespace titles
