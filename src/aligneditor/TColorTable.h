#pragma once
// The one residue colour table the whole program shares: a colour per character for
// protein rows and for nucleotide rows, plus the view flags and column shades of the
// window that painted last.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class QObject;

namespace plat {
struct ReadLimits;
}

namespace colortab {

using Colour = uint32_t;  // 0x00BBGGRR
constexpr int kCodes = 127;
constexpr int kShadeColumns = 400;

struct Rows {
  std::array<Colour, kCodes> amino{};       // row 0: residue class 0
  std::array<Colour, kCodes> nucleotide{};  // row 1: residue class 1
};

enum class LoadResult { Ok, NotFound, BadColourLine };

// The characters a file lists in each section, in the order of their first appearance.
struct Listed {
  std::array<std::string, 2> order;  // 0 amino acids, 1 nucleotides
};

// Parses color.tab text into rows (already cleared by the caller): the one reading the
// painter and the colour table editor share. A character listed twice keeps the last
// colour read. On a colour line that is not an integer the load stops there, keeping
// what was read before it. listed, when given, gets the characters of each section.
LoadResult parse(std::string_view text, Rows& rows, std::string* badLine = nullptr, Listed* listed = nullptr);

// What reading color.tab refuses: a file that is no text, or one too large for a table.
plat::ReadLimits readLimits();

}  // namespace colortab

class TColorTable {
 public:
  TColorTable(QObject* owner, const std::string& programFolder);

  // (Re)reads color.tab from the tables folder; a missing file says so and leaves every
  // colour 0.
  void LoadColorTable();

  colortab::Colour colour(int residueClass, unsigned char c) const {
    if (c >= colortab::kCodes) return 0;
    return residueClass == 0 ? rows.amino[c] : rows.nucleotide[c];
  }
  std::string path() const;

  colortab::Rows rows;
  std::string programFolder;
  bool inverse = false;
  bool strength = false;
  bool strengthInverse = false;
  std::array<colortab::Colour, colortab::kShadeColumns> columnShades{};
  std::array<colortab::Colour, colortab::kShadeColumns> inverseColumnShades{};
  colortab::Colour background = 0xFFFFFF;
};
