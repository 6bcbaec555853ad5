#pragma once
// The graphic view's stored choices: section "Graphic View" of Tervala.ini (and one key of
// its section "General"), read when a view is prepared and written back after each page.
#include "graphicview/viewcolors.h"

#include <array>
#include <string>
#include <string_view>

namespace plat {
class IniFile;
}

namespace graphicview {

constexpr const char* kSettingsFile = "Tervala.ini";
constexpr const char* kSection = "Graphic View";

// The matrices the view offers, in list order; the empty item names no file.
extern const std::array<const char*, 5> kViewMatrixNames;

struct ViewSettings {
  std::string matrixName = "BLOSUM62";
  int residuesPerLine = 60;
  int titleCharacters = 10;
  WinColor identityShade = 0;
  WinColor identityCharColor = kWhite;
  WinColor similarityShade = 13158600;
  WinColor similarityCharColor = 0;
  WinColor fontColor = 0;
  WinColor backgroundColor = kWhite;
  WinColor titleColor = 0;
  WinColor rulerColor = 0;
  WinColor canvasColor = kWhite;
  bool backgroundSolid = false;
  bool identityShadeSolid = true;
  bool similarityShadeSolid = true;
  bool canvasSolid = false;
  bool outlineIdentities = false;
  bool outlineSimilarities = false;
  int shadeThreshold = 50;
  bool titlesLeft = true;
  bool titlesRight = false;
  bool rulerShown = true;
  std::string fontName = "Courier New";
  int fontSize = 10;
  bool titlesBolded = true;
  bool titlesItalic = false;
  bool titlesUnderline = false;
  bool sequencesBolded = false;
  bool sequencesItalic = false;
  bool rulerBolded = false;
  bool rulerItalic = false;
  bool numbersLeft = false;
  bool numbersRight = false;
  bool threeLetterShown = false;
  bool oneLetterShown = false;
  bool countNonIncluded = true;  // [General], read only
  std::string leftMargin = "1";  // inch texts as the edit boxes show them
  std::string topMargin = "1";
  std::string rightMargin = "1";
  std::string bottomMargin = "1";
  bool blocksOf10 = true;
  bool shadedView = true;
  bool sequencesInColor = false;
  bool shadeWithAlignmentColors = false;

  bool operator==(const ViewSettings&) const = default;
};

// One stored key: its section and text exactly as the file has them.
struct SettingKey {
  const char* section;
  const char* key;
};
// The 44 keys in reading order, and the 43 written back, in writing order.
const std::array<SettingKey, 44>& readingOrder();
const std::array<SettingKey, 43>& writingOrder();

// Every character equal to the other separator (a full stop under a comma locale, a comma
// otherwise) becomes the locale's own, so margins written under one locale read in another.
std::string localMargin(std::string_view stored, char decimalSeparator);

// The decimal separator of the default locale: the second character of 8.345 formatted in it.
char localeDecimalSeparator();

// Page size texts in inches for the printer's orientation: {height, width}.
std::array<std::string, 2> pageSizeTexts(bool landscape, char decimalSeparator);

// Reads every key with its default; a matrix the view does not offer leaves "BLOSUM62".
ViewSettings readSettings(const plat::IniFile& f, char decimalSeparator);

// The feature view shows plain letters: shading, colour, letter styles, blocks and
// translations are switched off for as long as the view lives.
void forceFeatureView(ViewSettings& s);

// Writes the 43 keys after a page, in one write of the file and only those whose stored text
// differs. In the feature view the forced keys keep the values `stored` had when read, so the
// user's own defaults survive. False when the file could not be written.
bool writeSettings(plat::IniFile& f, const ViewSettings& shown, bool featureView, const ViewSettings& stored);

}  // namespace graphicview
