/*
 * Turns key presses, pasted text and gap commands into edits of the rows' text, selections and
 * cursor. A key runs through translateKey and classifyKey into a plan, planKey adds the refusals
 * that depend on the document, and applyKeyEdit or moveCursor carries it out; keyEdit chains
 * these. The edits report what they touched in a Changed, and those that alter a row's length
 * shift its annotations too. Columns are 1-based, while the cursor column counts the characters
 * left of the cursor and is clamped to the range from 0 to the row's length.
 */
#include "aligneditor/model/residueedit.h"

#include "aligneditor/model/annotations.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <algorithm>

namespace alignedit {

using aledit::alignPosFromTruePos;
using aledit::isGap;
using aledit::shiftAnnotations;
using aledit::ShiftDelete;
using aledit::ShiftInsert;
using aledit::truePosFromAlignPos;

const char* const kToggledRefusal =
    "Editing translation-toggled sequences in this manner would cause problems.\nPlease revert to the nucleotide view "
    "first";
const char* const kGapCountRange = "The number of gaps must be from 1 to 1000000";

// Messages are added out of line: inlined into the commands, GCC 12 at -O3 warns falsely
// about the moves of the new strings.
[[gnu::noinline]] static void say(std::vector<std::string>& messages, std::string text) {
  messages.push_back(std::move(text));
}

// Keeps one rectangle around all that changed, not a list: adding row 4, columns 1 to 3, to row 2,
// column 5, gives rows 2 to 4 and columns 1 to 5.
void Changed::add(int row, int c1, int c2) {
  firstRow = firstRow < 0 ? row : std::min(firstRow, row);
  lastRow = std::max(lastRow, row);
  firstCol = std::min(firstCol, c1);
  lastCol = std::max(lastCol, c2);
}

// add takes a single row, so both ends of o's row range go in to widen this one; an empty o is
// left out, as its bounds are not real positions.
void Changed::merge(const Changed& o) {
  if (o.empty()) return;
  add(o.firstRow, o.firstCol, o.lastCol);
  add(o.lastRow, o.firstCol, o.lastCol);
  lengthChanged = lengthChanged || o.lengthChanged;
}

// The second field marks a code that is already a character. Without it '%' (37) would read as the
// Left key and '.' (46) as Delete, which have those numbers as Windows virtual-key codes.
Key translateKey(int k, bool shift) {
  static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
  struct Punct {
    int key;
    char plain, shifted;
  };
  static constexpr Punct kPunct[] = {{vk::Oem1, ';', ':'},      {vk::OemPlus, '=', '+'}, {vk::OemComma, ',', '<'},
                                     {vk::OemMinus, '-', '_'},  {vk::OemPeriod, '.', '>'}, {vk::Oem2, '/', '?'},
                                     {vk::Oem3, '`', '~'},      {vk::Oem4, '[', '{'},    {vk::Oem5, '\\', '|'},
                                     {vk::Oem6, ']', '}'},      {vk::Oem7, '\'', '"'}};
  for (const Punct& p : kPunct)
    if (p.key == k) return {shift ? p.shifted : p.plain, true};
  if (shift) {
    if (k >= '0' && k <= '9') return {kShiftedDigits[k - '0'], true};
    return {k, false};
  }
  if (k >= vk::Numpad0 && k <= vk::Numpad9) return {'0' + (k - vk::Numpad0), false};
  if (k == vk::Delete) return {vk::DeleteChar, true};
  return {k, false};
}

namespace {

std::string_view textOf(const docs::seqStruct& s) { return s.data.residues.view(); }

bool showsTranslation(const docs::seqStruct& s) {
  return s.data.residueClass == docs::ClassProtein && !s.data.savedResidues.empty();
}

bool cursorOnRow(const docs::AlignDocument& doc) {
  return doc.cursorPlaced && doc.cursorSeq >= 0 && doc.cursorSeq < doc.seqCount();
}

// Removes columns first..last (1-based, clamped to the text) of row; false when none were there.
bool eraseColumns(docs::seqStruct& s, int first, int last, Changed& ch, int row) {
  const int len = int(textOf(s).size());
  first = std::max(first, 1);
  last = std::min(last, len);
  if (first > last) return false;
  // The text goes first, then the annotations move by the same count, and only then are the true
  // positions worked out from the aligned ones.
  s.data.residues.edit().erase(size_t(first - 1), size_t(last - first + 1));
  shiftAnnotations(s, ShiftDelete, last - first + 1, first);
  truePosFromAlignPos(s);
  s.changed = true;
  ch.add(row, first, INT_MAX);
  ch.lengthChanged = true;
  return true;
}

void clearSelection(docs::seqData& d) {
  d.hasSelection = false;
  d.selStart = d.selEnd = d.selViewStart = d.selViewEnd = 0;
  d.hitViewStart = d.hitViewEnd = 0;
}

}  // namespace

int clampedCursorColumn(const docs::AlignDocument& doc) {
  if (!cursorOnRow(doc)) return std::max(0, doc.cursorColumn);
  return std::clamp(doc.cursorColumn, 0, int(textOf(doc[doc.cursorSeq]).size()));
}

// Changes nothing: it settles whether the key may act before applyKeyEdit removes any text.
// Without a cursor row, or on a locked one, only the key is filled in.
KeyPlan planKey(const docs::AlignDocument& doc, int vkCode, bool shift, bool caps) {
  KeyPlan p;
  p.key = translateKey(vkCode, shift);
  if (!cursorOnRow(doc)) return p;
  const docs::seqStruct& cur = doc[doc.cursorSeq];
  if (cur.gapsLocked) return p;
  p = classifyKey(vkCode, shift, caps, cur.consensusRow || cur.data.residueClass >= 2);
  if (p.action != KeyAction::Edit) return p;
  const int k = p.key.code;

  // Rows that show a translation may only gain or lose gaps.
  const int col = clampedCursorColumn(doc);
  const std::string_view ct = textOf(cur);
  const bool gapKey = p.key.translated && (k == '-' || k == '~' || k == '.');
  // Other rows are looked at besides the cursor's, because applyKeyEdit deletes selections in them
  // too.
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqStruct& s = doc[i];
    if (!showsTranslation(s)) continue;
    bool refuse = !(gapKey || p.backspace || p.del);
    if (!refuse && s.data.hasSelection) {
      const std::string_view t = textOf(s);
      for (int c = std::max(1, s.data.selStart); c <= s.data.selEnd && c <= int(t.size()); ++c)
        refuse = refuse || !isGap(t[size_t(c - 1)]);
    } else if (!refuse) {
      // The cursor sits between characters: with col 3, Backspace tests index 2 and Delete, below,
      // index 3.
      if (p.backspace && col >= 1) refuse = !isGap(ct[size_t(col - 1)]);
      if (p.del && col < int(ct.size())) refuse = !isGap(ct[size_t(col)]);
    }
    if (refuse) {
      p.action = KeyAction::Refuse;
      p.enter = 0;
      return p;
    }
  }

  return p;
}

KeyPlan classifyKey(int vkCode, bool shift, bool caps, bool spaceOk) {
  KeyPlan p;
  p.key = translateKey(vkCode, shift);
  const int k = p.key.code;
  const bool letter = k >= 'A' && k <= 'Z' && !p.key.translated;
  const bool digit = k >= '0' && k <= '9';
  p.backspace = k == vk::Back && !p.key.translated;
  p.del = k == vk::DeleteChar && p.key.translated;
  p.space = k == vk::Space && !p.key.translated;
  const bool editing = letter || digit || p.backspace || p.key.translated || (p.space && spaceOk);
  if (!editing) {
    static constexpr int kMoves[] = {vk::Left, vk::Right, vk::Up, vk::Down, vk::Prior, vk::Next};
    if (!p.key.translated && std::find(std::begin(kMoves), std::end(kMoves), k) != std::end(kMoves))
      p.action = KeyAction::Move;
    return p;
  }
  p.action = KeyAction::Edit;
  // Letter key codes are capitals, so only a press with neither Shift nor Caps Lock is lowered:
  // 'A' (65) becomes 'a' (97). Shift with Caps Lock stays a capital.
  if (!p.backspace && !p.del) p.enter = (letter && !shift && !caps) ? char(k - 'A' + 'a') : char(k);
  return p;
}

// Locked rows keep their text and selection. With spaceKey, so do consensus rows and rows of class
// 2 or above.
Changed removeSelections(docs::AlignDocument& doc, bool spaceKey) {
  Changed ch;
  for (int i = 0; i < doc.seqCount(); ++i) {
    docs::seqStruct& s = doc[i];
    if (!s.data.hasSelection || s.gapsLocked) continue;
    if (spaceKey && (s.consensusRow || s.data.residueClass >= 2)) continue;
    eraseColumns(s, s.data.selStart, s.data.selEnd, ch, i);
    clearSelection(s.data);
    // Reported even if the selection lay wholly past the text, since the selection itself is gone;
    // such a row does not set lengthChanged, which applyKeyEdit relies on.
    ch.add(i, 1, INT_MAX);
  }
  return ch;
}

Changed removeSelectionOf(docs::AlignDocument& doc, int row) {
  Changed ch;
  if (row < 0 || row >= doc.seqCount()) return ch;
  docs::seqStruct& s = doc[row];
  if (!s.data.hasSelection) return ch;
  eraseColumns(s, s.data.selStart, s.data.selEnd, ch, row);
  clearSelection(s.data);
  ch.add(row, 1, INT_MAX);
  return ch;
}

Changed applyKeyEdit(docs::AlignDocument& doc, const KeyPlan& p, bool overwrite) {
  Changed ch;
  if (p.action != KeyAction::Edit || !cursorOnRow(doc)) return ch;
  doc.modified = true;
  const Changed removed = removeSelections(doc, p.space);
  ch.merge(removed);
  // Deleting selected columns already is the effect of Backspace or Delete, so neither takes a
  // further character; a typed character still goes in.
  const bool removedAny = removed.lengthChanged;
  const int row = doc.cursorSeq;
  docs::seqStruct& s = doc[row];
  // A selection removed left of the cursor may leave it past the row's end.
  int col = clampedCursorColumn(doc);
  if (p.backspace) {
    // col is also the 1-based column of the character left of the cursor; the cursor steps back
    // only if that character was erased.
    if (col > 0 && !removedAny && eraseColumns(s, col, col, ch, row)) --col;
  } else if (p.del) {
    if (!removedAny) eraseColumns(s, col + 1, col + 1, ch, row);
  } else if (p.enter) {
    std::string& t = s.data.residues.edit();
    // At the row's end there is nothing to overwrite, so the character is appended by the insert
    // below.
    if (overwrite && col < int(t.size())) {
      t[size_t(col)] = p.enter;
      ch.add(row, col + 1, col + 1);
    } else {
      t.insert(t.begin() + col, p.enter);
      shiftAnnotations(s, ShiftInsert, 1, col + 1);
      ch.add(row, col + 1, INT_MAX);
      ch.lengthChanged = true;
    }
    ++col;
  }
  s.changed = true;
  ch.add(row, std::max(1, col), std::max(1, col));
  doc.cursorColumn = col;
  return ch;
}

bool moveCursor(const docs::AlignDocument& doc, int key, int visibleRows, int& row, int& col) {
  if (!cursorOnRow(doc)) return false;
  row = doc.cursorSeq;
  col = clampedCursorColumn(doc);
  return stepCursor(key, doc.seqCount(), [&doc](int r) { return int(textOf(doc[r]).size()); }, visibleRows, row, col);
}

// Takes row lengths through a callback, so it needs no document. False means that row and col are
// as before.
bool stepCursor(int key, int count, const std::function<int(int)>& rowLength, int visibleRows, int& row, int& col) {
  if (row < 0 || row >= count) return false;
  // A page is one row short of the view: 20 visible rows give steps of 19. The floor of 1 keeps
  // the key working in a tiny view.
  const int page = std::max(1, visibleRows - 1);
  switch (key) {
    case vk::Left:
      if (col <= 0) return false;
      --col;
      break;
    case vk::Right:
      if (col >= rowLength(row)) return false;
      ++col;
      break;
    case vk::Up:
      if (row <= 0) return false;
      --row;
      break;
    case vk::Down:
      if (row >= count - 1) return false;
      ++row;
      break;
    case vk::Prior:
      if (row <= 0) return false;
      row -= std::min(row, page);
      break;
    case vk::Next:
      if (row >= count - 1) return false;
      row += std::min(count - 1 - row, page);
      break;
    default:
      return false;
  }
  // The cursor never stands past its row's end.
  col = std::min(col, rowLength(row));
  return true;
}

// The plan comes first, so a refused key leaves the document as it was; the caller learns of the
// refusal from the returned action.
KeyAction keyEdit(docs::AlignDocument& doc, int vkCode, bool shift, bool caps, bool overwrite, int visibleRows) {
  const KeyPlan p = planKey(doc, vkCode, shift, caps);
  if (p.action == KeyAction::Edit) applyKeyEdit(doc, p, overwrite);
  if (p.action == KeyAction::Move) {
    int r = 0, c = 0;
    if (moveCursor(doc, p.key.code, visibleRows, r, c)) {
      doc.cursorSeq = r;
      doc.cursorColumn = c;
    }
  }
  return p.action;
}

bool hasResidueSelection(const docs::AlignDocument& doc) {
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].data.hasSelection) return true;
  return false;
}

std::string selectedResidues(const docs::AlignDocument& doc) {
  std::string out;
  bool first = true;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqData& d = doc[i].data;
    if (!d.hasSelection) continue;
    const std::string_view t = d.residues.view();
    // The flag, not out.empty(), decides on the newline: a first row whose selection lies past its
    // text still counts as an empty line.
    if (!first) out += '\n';
    first = false;
    const int a = std::max(1, d.selStart), b = std::min(d.selEnd, int(t.size()));
    if (a <= b) out.append(t.substr(size_t(a - 1), size_t(b - a + 1)));
  }
  return out;
}

namespace {
bool pastable(char c, bool allowSpace) {
  const unsigned char u = static_cast<unsigned char>(c);
  // Takes printable ASCII; line breaks, tabs and bytes from 128 up drop out, so pasted lines run
  // together.
  return (u >= 33 && u <= 126) || (u == ' ' && allowSpace);
}
}  // namespace

std::string filterPasteText(std::string text, bool allowSpace) {
  text.erase(std::remove_if(text.begin(), text.end(), [allowSpace](char c) { return !pastable(c, allowSpace); }),
             text.end());
  return text;
}

// col counts the characters before the insertion, so 0 is the row's start and a value past the end
// appends.
Changed insertText(docs::AlignDocument& doc, int row, int col, std::string_view text) {
  Changed ch;
  if (row < 0 || row >= doc.seqCount() || text.empty()) return ch;
  docs::seqStruct& s = doc[row];
  std::string& t = s.data.residues.edit();
  col = std::clamp(col, 0, int(t.size()));
  t.insert(size_t(col), text);
  shiftAnnotations(s, ShiftInsert, int(text.size()), col + 1);
  s.changed = true;
  doc.modified = true;
  ch.add(row, col + 1, INT_MAX);
  ch.lengthChanged = true;
  return ch;
}

Changed insertGaps(docs::AlignDocument& doc, int row, int p, int n) {
  if (row < 0 || row >= doc.seqCount() || n <= 0) return {};
  return insertText(doc, row, p - 1, std::string(size_t(n), '~'));
}

namespace {
int toInt(std::string_view s) {
  auto v = plat::parseInt(plat::trim(std::string(s)));
  if (!v) throw plat::Error("'" + std::string(s) + "' is not a valid integer value");
  return *v;
}
}  // namespace

bool validGapCount(std::string_view count, std::vector<std::string>& messages) {
  if (plat::trim(std::string(count)).empty()) return true;  // asked for when a row needs it
  const int n = toInt(count);
  if (n < 1 || n > kMaxInsertedGaps) {
    say(messages, kGapCountRange);
    return false;
  }
  return true;
}

// Only plans. With inSequences the gaps go to the typed position in each selected row, otherwise
// to the cursor or the selection's start. A stop for a blank field comes before any entry is
// planned, as the fields are the same for all rows.
std::vector<GapInsertion> planGapInsertions(const std::vector<GapRowState>& rows, bool inSequences,
                                            std::string_view at, std::string_view count,
                                            std::vector<std::string>& messages, bool& stopped) {
  std::vector<GapInsertion> plan;
  stopped = false;
  const bool noCount = plat::trim(std::string(count)).empty();
  for (int i = 0; i < int(rows.size()); ++i) {
    const GapRowState& s = rows[size_t(i)];
    if (inSequences && s.selected) {
      if (plat::trim(std::string(at)).empty()) {
        say(messages, "You need to specify where to insert the gaps");
        stopped = true;
        return plan;
      }
      const int p = toInt(at);
      if (p > 0 && p < s.length) {
        if (noCount) {
          say(messages, "You need to specify the number of gaps to insert");
          stopped = true;
          return plan;
        }
        plan.push_back({i, p, toInt(count)});
      } else {
        say(messages, "position is outside range for " + s.title);
      }
    } else if (!inSequences) {
      if (!s.hasSelection && !s.cursorHere) continue;
      if (noCount) {
        say(messages, "You need to specify the number of gaps to insert");
        stopped = true;
        return plan;
      }
      // The cursor takes precedence over a selection in the same row. Cursor column 4 gives p = 5;
      // a selection starting at 30 in a row of 20 gives 21, which appends.
      const int p = s.cursorHere ? s.cursorColumn + 1 : std::min(std::max(1, s.selStart), s.length + 1);
      plan.push_back({i, p, toInt(count)});
    }
  }
  return plan;
}

Changed insertGapsCommand(docs::AlignDocument& doc, bool inSequences, std::string_view at, std::string_view count,
                          std::vector<std::string>& messages, bool& stopped) {
  std::vector<GapRowState> rows(size_t(doc.seqCount()));
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqStruct& s = doc[i];
    GapRowState& r = rows[size_t(i)];
    r.length = int(textOf(s).size());
    r.selected = s.selected;
    r.hasSelection = s.data.hasSelection;
    r.selStart = s.data.selStart;
    r.title = s.title;
    r.cursorHere = doc.cursorPlaced && doc.cursorSeq == i;
    if (r.cursorHere) r.cursorColumn = clampedCursorColumn(doc);
  }
  Changed ch;
  // The plan is complete before the first insertion, so a number that toInt rejects changes no
  // row. Each row has at most one entry, so no insertion makes another's position stale.
  for (const GapInsertion& g : planGapInsertions(rows, inSequences, at, count, messages, stopped)) {
    docs::seqStruct& s = doc[g.row];
    ch.merge(insertGaps(doc, g.row, g.p, g.n));
    if (inSequences) continue;
    if (s.data.hasSelection) {
      // The selected residues were pushed right: 3 gaps before a selection of 5 to 8 make it 8 to
      // 11.
      s.data.selStart += g.n;
      s.data.selEnd += g.n;
    }
    // The cursor ends behind the new gaps: from column 4, 3 gaps at p = 5 give 7.
    if (rows[size_t(g.row)].cursorHere) doc.cursorColumn = g.p - 1 + g.n;
  }
  return ch;
}

bool pointsIntoSelection(const docs::AlignDocument& doc, int seq, int col) {
  if (seq < 0 || seq >= doc.seqCount()) return false;
  const docs::seqData& d = doc[seq].data;
  return d.hasSelection && d.selStart <= col && col <= d.selEnd;
}

Changed moveSelectedBases(docs::AlignDocument& doc, bool left) {
  Changed ch;
  doc.modified = true;
  for (int i = 0; i < doc.seqCount(); ++i) {
    docs::seqStruct& s = doc[i];
    if (!s.data.hasSelection) continue;
    const std::string_view view = textOf(s);
    const int f = std::max(1, s.data.selStart), l = std::min(s.data.selEnd, int(view.size()));
    if (f >= l) continue;
    // Find the gap the residues move into before writing anything.
    const int start = packingGap(view, f, l, left);
    if (start == 0) continue;
    packResidues(s.data.residues.edit(), start, f, l, left);
    // Packing keeps the residues in order, so the true positions still hold and the aligned ones
    // are derived from them, the reverse of eraseColumns.
    alignPosFromTruePos(s);
    s.changed = true;
    ch.add(i, f, l);
  }
  return ch;
}

// The column at the far end is not tested, as a gap there has no residue beyond it to take in. 0
// means that no gap was found.
int packingGap(std::string_view text, int first, int last, bool left) {
  if (left) {
    for (int c = first; c <= last - 1; ++c)
      if (isGap(text[size_t(c - 1)])) return c;
  } else {
    for (int c = last; c >= first + 1; --c)
      if (isGap(text[size_t(c - 1)])) return c;
  }
  return 0;
}

// w is a gap throughout, the next place to fill, and everything between it and c is gaps. To the
// left, "A-C~G" with gap 2 becomes "AC-~G", then "ACG~-": residues keep their order, and the swaps
// preserve the gap characters.
bool packResidues(std::string& text, int gap, int first, int last, bool left,
                  const std::function<void(int to, int from)>& moved) {
  bool any = false;
  int w = gap;
  auto take = [&](int c) {
    std::swap(text[size_t(c - 1)], text[size_t(w - 1)]);
    if (moved) moved(w, c);
    any = true;
  };
  if (left) {
    for (int c = gap + 1; c <= last; ++c)
      if (!isGap(text[size_t(c - 1)])) take(c), ++w;
  } else {
    for (int c = gap - 1; c >= first; --c)
      if (!isGap(text[size_t(c - 1)])) take(c), --w;
  }
  return any;
}

Changed markSelectedBases(docs::AlignDocument& doc, bool allColumns, char mark) {
  Changed ch;
  doc.modified = true;
  for (int i = 0; i < doc.seqCount(); ++i) {
    docs::seqStruct& s = doc[i];
    if (!s.data.hasSelection) continue;
    const int f = std::max(1, s.data.selStart), l = std::min(s.data.selEnd, int(textOf(s).size()));
    if (f > l) continue;
    std::string& t = s.data.residues.edit();
    // No column moves, so the annotations need no shift; without allColumns the gaps stay as they
    // are.
    for (int c = f; c <= l; ++c)
      if (allColumns || !isGap(t[size_t(c - 1)])) t[size_t(c - 1)] = mark;
    s.changed = true;
    ch.add(i, f, l);
  }
  return ch;
}

}  // namespace alignedit
