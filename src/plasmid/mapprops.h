#pragma once
// The map's own properties, its features, positional marks and shown restriction sites as
// document functions: plain arguments in, what changed out. The dialogs read and write
// texts; every number is converted and checked before the map is touched.
#include "plasmid/mapdoc.h"

#include <optional>
#include <string>
#include <vector>

namespace maps {
struct enzStruct;
}

namespace plasmid {

inline constexpr const char* kTooManyMarks = "You've reached the maximum number of marks (100)";
inline constexpr const char* kTooManyFeatures = "You've reached the maximum number of features (50)";
inline constexpr const char* kTooManySites = "You've reached the maximum number of enzymes showing (250)";

// The conversion error of a number field.
std::string notAnInteger(const std::string& text);

// ---- Style ------------------------------------------------------------------------------

// The style code of a type and a style box entry (0 single, 1 double, 2 double filled).
uint8_t styleCode(bool circular, int entry);
struct StyleChoice {
  bool circular = true;
  int entry = 0;
};
// The type and entry a code shows; nullopt for a code outside 0..5.
std::optional<StyleChoice> styleChoice(uint8_t style);

// ---- Properties -------------------------------------------------------------------------

// The properties dialog's controls as the user left them.
struct PropertyTexts {
  bool circular = true;
  int styleEntry = 0;  // -1: none chosen, the style stays
  std::string title;
  std::string vecWidth;
  std::string lineWidth;  // the chosen line width entry's text; empty when none is chosen
  std::string lineColor, fillColor;
  std::string polyFrom, polyTo;
  bool showPolylinker = false, showUnique = false, markPolyEnds = false;
  int typeSizeEntry = 4;  // type size - 4
  std::string imageWidth, imageHeight;
};

// What the dialog shows for a map (the line width text is empty outside 1..20).
PropertyTexts propertyTextsOf(const MapDocument& doc);

// The converted values.
struct MapProperties {
  bool circular = true;
  int styleEntry = 0;
  std::string title;
  int32_t vecWidth = 0, vecLineWidth = 0;
  Color lineColor = 0, fillColor = 0;
  int32_t polyFrom = 0, polyTo = 0;
  bool showPolylinker = false, showUnique = false, markPolyEnds = false;
  int typeSizeEntry = 4;
  int32_t imageWidth = 0, imageHeight = 0;
};

struct PropertyCheck {
  std::optional<MapProperties> props;  // empty on a conversion error
  std::string error;                   // the conversion error, or why the polylinker was refused
};
// Converts every number field; the first that does not convert gives the error and no
// values. Polylinker ends that changed and lie outside 1..seqLength are refused: the map's
// own ends are taken instead and the error says why (the rest still applies).
PropertyCheck readProperties(const PropertyTexts& texts, const MapDocument& doc);

// The values a map already has, as if its dialog were applied unchanged (a map move).
MapProperties propertiesOf(const MapDocument& doc);

struct PropertiesChange {
  bool typeChanged = false;
  bool widthChanged = false;
  bool objectsMoved = false;   // the map's box moved or the type changed
  bool titleAdded = false;
  bool titleRefused = false;  // no room for a title object (kTooManyObjects)
  bool imageResized = false;
  bool markRefused = false;    // a polylinker end mark was refused at the mark limit
};

// Applies checked values. savedTopLeft is the box's corner before the map moved (the
// corner itself when it did not); every drawing object follows a moved box, labels follow a
// width change, the title is laid out anew.
PropertiesChange applyProperties(MapDocument& doc, const MapProperties& props, Point savedTopLeft,
                                 const TextMeasure& measure);

// ---- Features ---------------------------------------------------------------------------

// The add-feature dialog's controls.
struct FeatureTexts {
  std::string name;
  std::string start, end;
  Color lineColor = 0x0000FF, fillColor = 0x0000FF;
  bool crossesOrigin = false;
  int typeEntry = 0;  // 0 normal box, 1 wide box, 2 normal arrow, 3 wide arrow
};
// What the dialog shows for feature i (the name from its label, else its featName).
FeatureTexts featureTextsOf(const MapDocument& doc, int32_t i);

enum class FeatureStore { Stored, Full, BadNumber, NoSuchFeature };
struct FeatureResult {
  FeatureStore result = FeatureStore::Stored;
  std::string error;  // the message to show for Full and BadNumber
};
// Stores the dialog's values as feature i; i equal to the feature count appends one with a
// new label object. Both numbers are converted first: on an error nothing changes.
FeatureResult storeFeature(MapDocument& doc, int32_t i, const FeatureTexts& texts, const TextMeasure& measure);

// Removes feature i: its label stays as a free text, later features move down.
bool deleteFeature(MapDocument& doc, int32_t i);

// ---- Marks ------------------------------------------------------------------------------

enum class MarkAdd { Added, Present, Full };
MarkAdd addMark(MapDocument& doc, int32_t p);
bool removeMark(MapDocument& doc, int32_t p);

// The positional marks dialog's lists: the marks in order, and every other base of the
// sequence ascending. Marks outside 1..seqLength are listed as marks but never index the
// base table.
struct MarkLists {
  std::vector<int32_t> show, dontShow;
};
MarkLists markLists(MapDocument& doc);

// The marks a map gets from n intervals (none for n 0).
std::vector<int32_t> intervalMarks(int32_t seqLength, int n, bool circular);

// Rebuilds the marks from n intervals and the show list; answers how many were refused at
// the mark limit.
int applyMarks(MapDocument& doc, int n, const std::vector<int32_t>& show);

// ---- Shown sites ------------------------------------------------------------------------

// A site's list entry: the name padded to nine columns with at least one blank after it,
// the position, and " U" when the enzyme cuts once.
std::string siteEntry(const std::string& name, int32_t pos, bool unique);
struct SiteKey {
  std::string name;
  int32_t pos = 0;
  bool operator==(const SiteKey&) const = default;
};
// The name up to the first blank and the number after the blanks; nullopt when there is
// no name or no number.
std::optional<SiteKey> parseSiteEntry(const std::string& entry);

struct SiteLists {
  std::vector<std::string> show, dontShow;
};
// Orders the shown sites and lists them; offers every other site of the enzymes that cut
// one to five times. Sites whose enzyme or site index lies outside the table are listed as
// shown and index nothing.
SiteLists siteLists(MapDocument& doc, const std::vector<maps::enzStruct>& enzymes);

enum class SiteAdd { Added, Nothing, Full, ObjectsFull };
// Adds the shown site (and its label) an entry names.
SiteAdd addShownSite(MapDocument& doc, const std::string& entry, const std::vector<maps::enzStruct>& enzymes);
// Removes shown site i with its label object; later sites move down.
bool removeShownSite(MapDocument& doc, int32_t i);

// Keeps the shown sites the show list names, removes the rest, then adds each entry.
// Answers the message of each entry refused at the site or object limit.
std::vector<std::string> applySites(MapDocument& doc, const std::vector<std::string>& show, const std::vector<maps::enzStruct>& enzymes);

}  // namespace plasmid
