/*
 * Ties each stored key to a member of ViewSettings through one table, so that reading, writing and
 * the feature view's exceptions share the same list. readSettings walks the table in order and
 * then adjusts the margins and the matrix name; writeSettings walks kWritten, which holds
 * positions in that table, and touches only keys whose text differs. forceFeatureView and
 * forcedByFeatureView name the same eight members and must be kept in step: the first clears them
 * for display, the second makes the write take them from the settings as read.
 */
#include "graphicview/viewsettings.h"

#include "platform/inifile.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <variant>

namespace graphicview {

const std::array<const char*, 5> kViewMatrixNames = {"BLOSUM62", "PAM120", "PAM250", "MATCH", ""};

namespace {

using S = ViewSettings;
using Field = std::variant<int S::*, WinColor S::*, bool S::*, std::string S::*>;

// The type of the member pointer selects how the value is read and turned into text, so changing a
// member's type in ViewSettings changes its stored form as well.
struct KeyDef {
  SettingKey key;
  Field field;
};

constexpr const char* kGeneral = "General";

// Reading order; the margins are texts read here and put through localMargin.
const std::array<KeyDef, 44> kKeys = {{
    {{kSection, "Matrix"}, &S::matrixName},
    {{kSection, "residues per line"}, &S::residuesPerLine},
    {{kSection, "title characters"}, &S::titleCharacters},
    {{kSection, "identity shade"}, &S::identityShade},
    {{kSection, "identity character"}, &S::identityCharColor},
    {{kSection, "similarity shade"}, &S::similarityShade},
    {{kSection, "similarity character"}, &S::similarityCharColor},
    {{kSection, "font color"}, &S::fontColor},
    {{kSection, "background color"}, &S::backgroundColor},
    {{kSection, "title color"}, &S::titleColor},
    {{kSection, "ruler color"}, &S::rulerColor},
    {{kSection, "canvas color"}, &S::canvasColor},
    {{kSection, "background solid"}, &S::backgroundSolid},
    {{kSection, "identitity shade solid"}, &S::identityShadeSolid},
    {{kSection, "similarity shade solid"}, &S::similarityShadeSolid},
    {{kSection, "canvas solid"}, &S::canvasSolid},
    {{kSection, "Outline Identities"}, &S::outlineIdentities},
    {{kSection, "Outline Similarities"}, &S::outlineSimilarities},
    {{kSection, "shade threshhold"}, &S::shadeThreshold},
    {{kSection, "titles on left"}, &S::titlesLeft},
    {{kSection, "titles on right"}, &S::titlesRight},
    {{kSection, "show Ruler"}, &S::rulerShown},
    {{kSection, "Font"}, &S::fontName},
    {{kSection, "Font Size"}, &S::fontSize},
    {{kSection, "Titles Bolded"}, &S::titlesBolded},
    {{kSection, "Titles Italicized"}, &S::titlesItalic},
    {{kSection, "Titles Underlined"}, &S::titlesUnderline},
    {{kSection, "Sequences Bolded"}, &S::sequencesBolded},
    {{kSection, "Sequences italicized"}, &S::sequencesItalic},
    {{kSection, "Ruler Bolded"}, &S::rulerBolded},
    {{kSection, "Ruler Italicized"}, &S::rulerItalic},
    {{kSection, "Numbers on Left"}, &S::numbersLeft},
    {{kSection, "Numbers on Right"}, &S::numbersRight},
    {{kSection, "Three-letter translations"}, &S::threeLetterShown},
    {{kSection, "One-letter translations"}, &S::oneLetterShown},
    {{kGeneral, "Count non-included residues as positions"}, &S::countNonIncluded},
    {{kSection, "Left Margin"}, &S::leftMargin},
    {{kSection, "Top Margin"}, &S::topMargin},
    {{kSection, "Right Margin"}, &S::rightMargin},
    {{kSection, "Bottom Margin"}, &S::bottomMargin},
    {{kSection, "Blocks of 10"}, &S::blocksOf10},
    {{kSection, "Shaded view"}, &S::shadedView},
    {{kSection, "Sequences in color"}, &S::sequencesInColor},
    {{kSection, "Shade with alignment colors"}, &S::shadeWithAlignmentColors},
}};

// Positions in kKeys of the keys written back, in writing order.
constexpr std::array<int, 43> kWritten = {23, 22, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                          14, 15, 18, 19, 20, 21, 24, 25, 26, 27, 28, 29, 30, 41, 42,
                                          43, 31, 32, 16, 17, 0,  36, 37, 38, 39, 40, 33, 34};

// The keys the feature view forces off.
bool forcedByFeatureView(const Field& f) {
  // Member pointers compare equal only when they name the same member; a field of another type
  // fails get_if and counts as not forced.
  for (bool S::*m : {&S::shadedView, &S::shadeWithAlignmentColors, &S::sequencesInColor, &S::sequencesBolded,
                     &S::sequencesItalic, &S::threeLetterShown, &S::oneLetterShown, &S::blocksOf10})
    if (const auto* p = std::get_if<bool S::*>(&f); p && *p == m) return true;
  return false;
}

// The stored text of a field, as the profile writes integers, colours and booleans.
std::string storedText(const S& s, const Field& f) {
  return std::visit(
      [&](auto m) -> std::string {
        const auto& v = s.*m;
        using T = std::decay_t<decltype(v)>;
        // A true shadedView gives "1" and a residuesPerLine of 60 gives "60"; writeSettings
        // compares these texts with those in the file.
        if constexpr (std::is_same_v<T, bool>) return v ? "1" : "0";
        else if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, WinColor>) return std::to_string(int(v));
        else return std::to_string(v);
      },
      f);
}

}  // namespace

const std::array<SettingKey, 44>& readingOrder() {
  static const std::array<SettingKey, 44> keys = [] {
    std::array<SettingKey, 44> k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = kKeys[i].key;
    return k;
  }();
  return keys;
}

// Position 35, the key of section "General", is the one absent from kWritten, so it is read but
// not written back. A row inserted into kKeys shifts the positions after it, and kWritten must
// then be renumbered.
const std::array<SettingKey, 43>& writingOrder() {
  static const std::array<SettingKey, 43> keys = [] {
    std::array<SettingKey, 43> k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = kKeys[size_t(kWritten[i])].key;
    return k;
  }();
  return keys;
}

std::string localMargin(std::string_view stored, char decimalSeparator) {
  // Under a comma locale "1.25" becomes "1,25", and under a full stop "1,25" becomes "1.25"; a
  // text already in local form passes unchanged.
  const char other = decimalSeparator == ',' ? '.' : ',';
  std::string out(stored);
  std::replace(out.begin(), out.end(), other, decimalSeparator);
  return out;
}

char localeDecimalSeparator() {
  // The value has one digit before its separator, "8.345" or "8,345", so the separator stands at
  // index 1.
  const QString n = QLocale().toString(8.345, 'f', 3);
  return n.size() > 1 ? n.at(1).toLatin1() : '.';
}

std::array<std::string, 2> pageSizeTexts(bool landscape, char decimalSeparator) {
  // With a full stop, portrait gives {"11", "8.5"} and landscape {"8.5", "11"}.
  const std::string half = std::string("8") + decimalSeparator + "5";
  if (landscape) return {half, "11"};
  return {"11", half};
}

ViewSettings readSettings(const plat::IniFile& f, char decimalSeparator) {
  ViewSettings s;
  // A fresh ViewSettings supplies the default of every key, which leaves the member initialisers
  // as the one place to change a default.
  const ViewSettings defaults;
  for (const KeyDef& k : kKeys) {
    std::visit(
        [&](auto m) {
          using T = std::decay_t<decltype(s.*m)>;
          if constexpr (std::is_same_v<T, bool>) s.*m = f.readBool(k.key.section, k.key.key, defaults.*m);
          else if constexpr (std::is_same_v<T, std::string>) s.*m = f.readString(k.key.section, k.key.key, defaults.*m);
          else s.*m = T(f.readInteger(k.key.section, k.key.key, int(defaults.*m)));
        },
        k.field);
  }
  // The converted text is what a later write compares, so a margin saved as "1.5" and read under a
  // comma locale is rewritten as "1,5".
  for (std::string* m : {&s.leftMargin, &s.topMargin, &s.rightMargin, &s.bottomMargin})
    *m = localMargin(*m, decimalSeparator);
  // Names are compared exactly: "blosum62" is not in the list and turns into "BLOSUM62".
  if (std::find_if(kViewMatrixNames.begin(), kViewMatrixNames.end(),
                   [&](const char* n) { return s.matrixName == n; }) == kViewMatrixNames.end())
    s.matrixName = kViewMatrixNames[0];
  return s;
}

// Pass only the shown settings through here. The copy given to writeSettings as `stored` must stay
// as read, or the user's own choices would be overwritten with these false values.
void forceFeatureView(ViewSettings& s) {
  s.shadedView = s.shadeWithAlignmentColors = s.sequencesInColor = false;
  s.sequencesBolded = s.sequencesItalic = false;
  s.threeLetterShown = s.oneLetterShown = false;
  s.blocksOf10 = false;
}

bool writeSettings(plat::IniFile& f, const ViewSettings& shown, bool featureView, const ViewSettings& stored) {
  plat::IniFile::Batch batch(f);
  bool ok = true;
  for (int i : kWritten) {
    const KeyDef& k = kKeys[size_t(i)];
    const ViewSettings& from = featureView && forcedByFeatureView(k.field) ? stored : shown;
    const std::string text = storedText(from, k.field);
    // A key not yet in the file reads as a text no value is written as.
    if (f.valueExists(k.key.section, k.key.key) && f.readString(k.key.section, k.key.key, "") == text) continue;
    // The call stands to the left of &&, so the remaining keys are still tried after one has
    // failed; finish below is likewise called whatever ok holds.
    ok = f.writeString(k.key.section, k.key.key, text) && ok;
  }
  return batch.finish() && ok;
}

}  // namespace graphicview
