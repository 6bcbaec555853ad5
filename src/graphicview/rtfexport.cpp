/*
 * Produces the view's RTF text in pieces of at most one row or block end. The constructor works
 * out what stays the same for the whole run: column widths, colour numbers, padded titles and the
 * opening text of each kind of cell. fill() copies from out_ and calls nextPiece() whenever that
 * is used up; nextPiece() goes through the head, the rows, the block ends and the closing brace,
 * steered by block_ and nextRow_. counted_ carries the residue counts from one block to the next,
 * so the blocks have to be written in order.
 */
#include "graphicview/rtfexport.h"

#include "graphicview/translation.h"
#include "graphicview/viewmodel.h"
#include "platform/folders.h"
#include "platform/richtext.h"
#include "platform/text.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace graphicview {

namespace {

// The blank counts as a gap, so the positions past a row's end, which row() fills with blanks, add
// nothing to the residue numbers.
bool isResidue(char c) { return c != '-' && c != '~' && c != '.' && c != ' '; }

// One residue as the body takes it: plain ASCII as it is, the rest through the one escape.
std::string escapedChar(char ch) {
  const auto u = static_cast<unsigned char>(ch);
  // Backslash and braces are RTF syntax: written plain they would upset the group that each cell
  // opens. The unsigned value keeps bytes above 0x7F from comparing as negative.
  if (u >= 0x20 && u < 0x80 && ch != '\\' && ch != '{' && ch != '}') return std::string(1, ch);
  return plat::rtfEscape(std::string_view(&ch, 1));
}

// Insert and Delete with 1-based positions as the number line is specified: an insert past
// the end appends, a delete before position 1 or past the end does nothing.
void insertAt(std::string& s, std::string_view text, long p) {
  if (p < 1) p = 1;
  if (size_t(p) > s.size() + 1) s.append(text);
  else s.insert(size_t(p - 1), text);
}

void deleteAt(std::string& s, long p, size_t n) {
  if (p < 1 || size_t(p) > s.size()) return;
  s.erase(size_t(p - 1), n);
}

}  // namespace

std::optional<int> numberingOffset(std::string_view startAtBox) {
  const std::optional<int> n = plat::parseInt(startAtBox);
  if (!n) return std::nullopt;
  return *n - 1;
}

RtfColors rtfColors(const ViewSettings& s, const colortab::Rows& colours) {
  RtfColors out;
  // Gives a colour its number, adding it to the table at first sight. Numbers are index + 1
  // because RTF keeps 0 for the default colour.
  auto number = [&out](WinColor c) {
    for (size_t i = 0; i < out.table.size(); ++i)
      if (out.table[i] == c) return int(i) + 1;
    out.table.push_back(c);
    return int(out.table.size());
  };
  // The order is relied on elsewhere: slot 3 colours titles and slot 4 the ruler, while
  // cellTexts() takes the letter colour of mark m from slot 4 + m and its shade from slot 7 + m.
  // Black and white come first so that the fixed \cf1 and \cb2 hold.
  const WinColor fixed[10] = {kBlack,          kWhite,           s.titleColor,          s.rulerColor,
                              s.fontColor,     s.identityCharColor, s.similarityCharColor, s.backgroundColor,
                              s.identityShade, s.similarityShade};
  for (int i = 0; i < 10; ++i) out.slot[size_t(i + 1)] = number(fixed[i]);
  const std::array<colortab::Colour, colortab::kCodes>* tables[2] = {&colours.amino, &colours.nucleotide};
  for (size_t t = 0; t < 2; ++t) {
    // Codes outside 32 to 126, and those whose colour is 0, keep number 1, which is black.
    out.character[t].fill(1);
    for (int c = 32; c <= 126; ++c) {
      const WinColor colour = (*tables[t])[size_t(c)];
      if (colour != 0) out.character[t][size_t(c)] = number(colour);
    }
  }
  return out;
}

RtfExportWriter::RtfExportWriter(const ViewModel& model, const colortab::Rows& colours, const RtfExportOptions& options)
    : m_(model), s_(model.settings), o_(options), colors_(rtfColors(model.settings, colours)) {
  // At least 1, since the block count divides by it.
  R_ = std::max(1, s_.residuesPerLine);
  // \fs counts half points, so size 10 is written as \fs20. \plain drops all letter formatting,
  // which is why font, size and colours follow it again.
  resetText_ = "\\plain\\f0\\fs" + std::to_string(s_.fontSize * 2) + "\\cf1\\cb2 ";
  translations_ = s_.oneLetterShown || s_.threeLetterShown;
  lastBlock_ = m_.rows.longestRow / R_;
  // Width of the number columns: 990 columns with offset 20 can reach 1010, so four digits.
  D_ = int(std::to_string(m_.rows.longestRow + o_.offset).size());

  // Titles: the first title characters of each, counted in letters, escaped once here.
  const int rows = m_.rows.rowCount();
  std::vector<QString> titles(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    // QString::left returns the whole string for a negative length, hence the lower limit of 0.
    titles[size_t(r)] = plat::fromDocText(m_.rows.rowTitles[size_t(r)]).left(std::max(0, s_.titleCharacters));
    W_ = std::max(W_, int(titles[size_t(r)].size()));
  }
  auto padded = [](const QString& t, int width) {
    // Width is counted in letters before escaping, because an escaped letter takes several bytes
    // in the file but one column on the page.
    std::string s = plat::rtfEscapeLetters(t.left(width));
    if (t.size() < width) s.append(size_t(width - t.size()), ' ');
    return s;
  };
  for (const QString& t : titles) {
    titleLeft_.push_back(padded(t, W_));
    titleRight_.push_back(padded(t, s_.titleCharacters));
  }
  cellTexts(colours);
}

// Prepares the start of each possible cell, so that row() only has to append one string per
// residue. The opened group is left open on purpose; row() closes it.
void RtfExportWriter::cellTexts(const colortab::Rows& colours) {
  const int black = 1, white = 2;
  auto N = [](int n) { return std::to_string(n); };
  // Mark 0 has room but no text, which keeps the index simple: class 1, mark 2, 'A' (65) is at (1
  // * 4 + 2) * 256 + 65 = 1601.
  cells_.assign(3 * 4 * 256, std::string());
  for (int cls = 0; cls < 3; ++cls)
    for (int m = 1; m <= 3; ++m)
      for (int ch = 0; ch < 256; ++ch) {
        const int charNumber = colors_.characterNumber(cls, static_cast<unsigned char>(ch));
        std::string w;
        if (s_.shadedView) {
          // Only a shade set as solid is written as \highlight; the others get the white ground.
          // Residue colours apply to plain cells alone, marked ones keep the letter colour of
          // their mark.
          const bool solid = (m == kPlain && s_.backgroundSolid) || (m == kIdentical && s_.identityShadeSolid) ||
                             (m == kSimilar && s_.similarityShadeSolid);
          w = solid ? "\\highlight" + N(colors_.slot[size_t(7 + m)]) : "\\cb2";
          w += "\\cf" + N(s_.sequencesInColor && m == kPlain ? charNumber : colors_.slot[size_t(4 + m)]);
        } else if (s_.shadeWithAlignmentColors) {
          // Here the residue's colour becomes the ground and the letter turns black or white on
          // it. Class 2 has no colours of its own and shows white on black.
          if (m != kPlain) {
            // The letter colour follows the table's own colour, not the merged one.
            const WinColor own = cls <= 1 && ch < colortab::kCodes
                                     ? WinColor((cls == 0 ? colours.amino : colours.nucleotide)[size_t(ch)])
                                     : kBlack;
            w = "\\highlight" + N(charNumber) + (ShadeTextColor(own) == kBlack ? "\\cf1" : "\\cf2");
          } else if (s_.sequencesInColor) {
            w = "\\cb2\\cf" + N(charNumber);
          } else {
            w = (s_.backgroundSolid ? "\\highlight" + N(colors_.slot[8]) : std::string("\\cb2")) + "\\cf" +
                N(colors_.slot[5]);
          }
        } else {
          w = s_.sequencesInColor ? "\\cf" + N(charNumber) + "\\cb2" : "\\cf" + N(black) + "\\cb" + N(white);
        }
        cells_[size_t((cls * 4 + m) * 256 + ch)] = "{" + w + " " + escapedChar(char(ch));
      }
}

void RtfExportWriter::reset() { out_ += resetText_; }

// Takes D_ + 1 columns in total, the width blockHead() leaves free above it: with D_ = 4, 57 is
// followed by three blanks.
void RtfExportWriter::number(int n) {
  const std::string t = std::to_string(n);
  out_ += t;
  if (int(t.size()) < D_) out_.append(size_t(D_ - int(t.size())), ' ');
  out_ += ' ';
}

void RtfExportWriter::head() {
  out_ += "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern Courier New;}}\n";
  // The empty first entry is default colour 0. The rest must follow in table order, since all \cf,
  // \cb and \highlight numbers count these entries.
  out_ += "{\\colortbl;";
  for (WinColor c : colors_.table)
    out_ += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
            std::to_string((c >> 16) & 0xFF) + ";";
  out_ += "}\n";
  // The head names the font of the font table (f0); margins are fixed whatever the view's.
  out_ += "\\margl864\\margr864\\margt864\\margb864\\deflang1033\\pard\\plain\\f0\\fs" +
          std::to_string(s_.fontSize * 2) + "\\cf1\\cb2 ";
  if (o_.showTitle) out_ += plat::rtfEscape(o_.mainTitle) + "\\par \\par \\par ";
}

// Builds the line of tens above the ruler in a string of blanks, where p is the page column of
// residue position c. Numbers are inserted from left to right, so each shift moves only blanks.
void RtfExportWriter::numberLine(int block, int cells) {
  std::string s(size_t(cells / 5) * 6, ' ');
  long p = 1;
  const long first = long(block) * R_ + 1, last = long(block) * R_ + cells;
  for (long c = first; c <= last; ++c) {
    const long v = c + o_.offset;
    if (v % 10 == 0) {
      const std::string t = std::to_string(v);
      insertAt(s, t, p);
      // Takes out as many blanks behind the number as it has digits, so the line keeps its length.
      deleteAt(s, p + long(t.size()) + 1, t.size());
      // Dropping a blank in front moves the number one column left, and from 10000 on a second
      // one: 100 starts one column before its mark, 10000 two, which centres both.
      if (v >= 100) deleteAt(s, p - 2, 1);
      if (v >= 10000) deleteAt(s, p - 2, 1);
    }
    if (s_.blocksOf10 && (v - 1) % 10 == 0 && p != 1 && c != last) {
      // The gap between tens takes a column of its own, so p moves one extra: 10 stands at column
      // 10, 20 at column 21. The blanks go in three columns on, clear of the number just written.
      insertAt(s, "  ", p + 3);
      ++p;
    }
    ++p;
  }
  out_ += s;
}

void RtfExportWriter::blockHead(int block, int firstColumn, int cells) {
  (void)firstColumn;
  const bool ruler = s_.rulerShown;
  const bool numbersShown = f_ != 1 && f_ != 2;
  if (ruler && numbersShown) {
    if (s_.titlesLeft) out_.append(size_t(W_ + 2), ' ');
    if (s_.numbersLeft) out_.append(size_t(D_ + 1), ' ');
    if (s_.rulerBolded) out_ += "\\b";
    if (s_.rulerItalic) out_ += "\\i";
    out_ += "\\cb2\\cf" + std::to_string(colors_.slot[4]) + " ";
    numberLine(block, cells);
    out_ += "\\par ";
  }
  if (ruler && f_ != 2) {
    if (s_.titlesLeft) out_.append(size_t(W_), ' ');
    if (s_.numbersLeft) out_.append(size_t(D_ + 1), ' ');
    if (s_.titlesLeft) out_ += "  ";
    for (int j = 1; j <= cells; ++j) {
      out_ += (j + o_.offset) % 5 == 0 ? '|' : '.';
      if (s_.blocksOf10 && (j + o_.offset) % 10 == 0) out_ += ' ';
    }
    out_ += "\\par ";
  }
  reset();
}

void RtfExportWriter::row(int r, int block, int cells) {
  // The ruler belongs to the first row, so a page that starts further down in a block begins
  // without one.
  if (r == 0) blockHead(block, block * R_ + 1, cells);
  f_ = -1;
  const std::string& residues = m_.rows.rowResidues[size_t(r)];
  const long first = long(block) * R_;  // columns before this block
  auto styles = [&] {
    if (s_.titlesBolded) out_ += "\\b";
    if (s_.titlesItalic) out_ += "\\i";
    if (s_.titlesUnderline) out_ += "\\ul";
  };
  if (s_.titlesLeft) {
    styles();
    out_ += "\\cb2\\cf" + std::to_string(colors_.slot[3]) + " ";
    out_ += titleLeft_[size_t(r)];
    reset();
    out_ += "  ";
  }
  if (s_.numbersLeft) {
    long long n = counted_[size_t(r)];
    // Shows the number of the block's first residue, or of the last one before it when the block
    // opens with a gap: after 57 residues that is 58 or 57. A row with none so far shows 1 plus
    // the offset.
    if (first < long(residues.size()) && isResidue(residues[size_t(first)])) ++n;
    number(int((n == 0 ? 1 : n) + o_.offset));
  }
  if (s_.sequencesBolded) out_ += "\\b";
  if (s_.sequencesItalic) out_ += "\\i";
  out_ += "\\cgrid ";

  const int cls = std::clamp(int(m_.rows.rowTypes[size_t(r)]), 0, 2);
  const Shading& sh = m_.shading;
  // Marks are indexed by column from 1, so a row's stride must exceed the longest row. When the
  // shading does not cover this row, or in feature view, its cells are drawn plain.
  const bool marked = !m_.featureView && sh.rows > r && sh.stride > m_.rows.longestRow &&
                      sh.cellMarks.size() >= size_t(sh.rows) * size_t(sh.stride);
  const uint8_t* marks = marked ? &sh.cellMarks[size_t(r) * size_t(sh.stride)] : nullptr;
  long long inBlock = 0;
  for (int j = 1; j <= cells; ++j) {
    const long c = first + j;
    const char ch = size_t(c) <= residues.size() ? residues[size_t(c - 1)] : ' ';
    if (isResidue(ch)) ++inBlock;
    int m = marks ? int(marks[c]) : int(kPlain);
    // A mark outside 1 to 3 has no prepared text, and the closing brace below would then lack its
    // opening one.
    if (m < kPlain || m > kSimilar) m = kPlain;
    out_ += cells_[size_t((cls * 4 + m) * 256 + static_cast<unsigned char>(ch))];
    if (s_.blocksOf10 && (j + o_.offset) % 10 == 0) {
      // Resetting first keeps the gap unshaded. The blank that ends the reset text only closes its
      // last control word, so the visible one is added separately. Closing the group brings back
      // the row's bold and italic.
      reset();
      out_ += ' ';
    }
    out_ += '}';
  }
  reset();
  out_ += ' ';
  if (s_.numbersRight) {
    const long long n = counted_[size_t(r)] + inBlock;
    number(int((n == 0 ? 1 : n) + o_.offset));
  }
  if (s_.titlesRight) {
    styles();
    if (block == lastBlock_) {
      // A short last block pushes the right title out by its missing cells: 50 missing add 51
      // blanks, or 57 with blocks of ten, five of these for the gaps.
      const int missing = R_ - cells;
      out_.append(size_t(s_.blocksOf10 ? missing / 10 + missing + 2 : missing + 1), ' ');
    }
    out_ += "\\cb2\\cf" + std::to_string(colors_.slot[3]) + " ";
    out_ += titleRight_[size_t(r)];
    reset();
  }
  out_ += "\\par ";
  if (translations_) translationLine(r, block, cells);
}

void RtfExportWriter::translationLine(int r, int block, int cells) {
  static const std::string kEmpty;
  const std::string& t = size_t(r) < m_.rowTranslations.size() ? m_.rowTranslations[size_t(r)] : kEmpty;
  auto at = [&t](long c) { return c >= 1 && size_t(c) <= t.size() ? t[size_t(c - 1)] : ' '; };
  const bool lead = s_.titlesLeft || s_.numbersLeft;
  // One column less than row() leaves before its cells. An amino acid takes three columns around
  // its middle base, so one centred on the first cell starts a column early; if that cell is
  // blank, the loop adds the column.
  if (s_.titlesLeft) out_.append(size_t(W_ + 1), ' ');
  if (s_.numbersLeft) out_.append(size_t(D_ + (s_.titlesLeft ? 1 : 0)), ' ');
  for (int j = 1; j <= cells; ++j) {
    const long c = long(block) * R_ + j;
    const char x = at(c);
    if (x == ' ') {
      if (j == 1 && lead) out_ += ' ';
      // A blank is written only when its neighbours are blank too, as those beside an amino acid
      // are covered by its three characters. Codes at positions 2 and 5 of six give two triples
      // and nothing else.
      if (long(t.size()) > c && at(c + 1) == ' ' && (c <= 1 || at(c - 1) == ' ' || j == 1)) out_ += ' ';
      continue;
    }
    if (s_.sequencesInColor)
      out_ += "\\cb2\\cf" + std::to_string(colors_.characterNumber(0, static_cast<unsigned char>(oneLetter(x)))) + " ";
    else
      out_ += "\\cb2\\cf1 ";
    std::string s = s_.threeLetterShown ? std::string(threeLetter(x)) : std::string{' ', oneLetter(x), ' '};
    // With no titles or numbers on the left there is no column before the first cell, so the first
    // character is dropped.
    if (j == 1 && !lead) s.erase(0, 1);
    out_ += s;
  }
  reset();
  out_ += "\\par ";
}

void RtfExportWriter::nextPiece() {
  out_.clear();
  at_ = 0;
  if (!started_) {
    started_ = true;
    head();
    block_ = std::max(0, o_.pageStartBlock);
    nextRow_ = -1;
    f_ = o_.pageStartLine;
    // Residues of each row before the first block written, for the numbers.
    counted_.assign(size_t(m_.rows.rowCount()), 0);
    if (s_.numbersLeft || s_.numbersRight) {
      // Limited to the longest row, so a start block past the end counts whole rows.
      const size_t before = size_t(std::min<long long>(static_cast<long long>(block_) * R_, m_.rows.longestRow));
      for (int r = 0; r < m_.rows.rowCount(); ++r) {
        const std::string& res = m_.rows.rowResidues[size_t(r)];
        counted_[size_t(r)] = std::count_if(res.begin(), res.begin() + long(std::min(before, res.size())), isResidue);
      }
    }
    return;
  }
  if (block_ > lastBlock_) {
    out_ += "}";
    // The brace is still in out_; fill() looks at done_ only after copying it.
    done_ = true;
    return;
  }
  const int cells = std::min(R_, m_.rows.longestRow - block_ * R_);
  if (nextRow_ < 0) {
    const int psl = o_.pageStartLine;
    nextRow_ = !s_.rulerShown ? psl : (psl > 1 ? psl - 2 : 0);
    nextRow_ = std::max(0, nextRow_);
  }
  if (nextRow_ < m_.rows.rowCount()) {
    row(nextRow_, block_, cells);
    out_ += '\n';
    ++nextRow_;
    return;
  }
  // End of the block: later blocks begin with their first row.
  o_.pageStartLine = 0;
  reset();
  out_ += "\\par \n";
  // Must come before block_ moves on, since the range is taken from it. A row that ended earlier
  // gives an empty range.
  if (s_.numbersLeft || s_.numbersRight)
    for (int r = 0; r < m_.rows.rowCount(); ++r) {
      const std::string& res = m_.rows.rowResidues[size_t(r)];
      const size_t from = std::min(res.size(), size_t(block_) * size_t(R_));
      const size_t to = std::min(res.size(), from + size_t(std::max(0, cells)));
      counted_[size_t(r)] += std::count_if(res.begin() + long(from), res.begin() + long(to), isResidue);
    }
  ++block_;
  nextRow_ = -1;
}

// A piece may be split over calls: at_ remembers how much of out_ is delivered, so the buffer can
// be of any size above 0.
size_t RtfExportWriter::fill(char* to, size_t room) {
  size_t written = 0;
  while (written < room) {
    if (at_ == out_.size()) {
      if (done_) break;
      nextPiece();
      continue;
    }
    const size_t n = std::min(room - written, out_.size() - at_);
    std::memcpy(to + written, out_.data() + at_, n);
    at_ += n;
    written += n;
  }
  return written;
}

std::string rtfExportText(const ViewModel& model, const colortab::Rows& colours, const RtfExportOptions& options) {
  RtfExportWriter w(model, colours, options);
  std::string text;
  char buf[65536];
  while (const size_t n = w.fill(buf, sizeof buf)) text.append(buf, n);
  return text;
}

bool writeRtfExport(const std::string& path, const ViewModel& model, const colortab::Rows& colours,
                    const RtfExportOptions& options, std::string& reason) {
  RtfExportWriter w(model, colours, options);
  return plat::writeFileAtomic(path, [&w](char* to, size_t room) { return w.fill(to, room); }, reason);
}

}  // namespace graphicview
