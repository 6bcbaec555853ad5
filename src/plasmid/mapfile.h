#pragma once
// The binary plasmid file: the sequence, the map record, the map font, the drawing objects
// and their groups, item by item, little-endian, with the trailer that carries the title
// object. Every count, length and index is checked before it is used.
#include "plasmid/mapdoc.h"

#include <string>
#include <string_view>
#include <vector>

namespace maps {
struct enzStruct;
}

namespace plasmid {

inline constexpr const char* kPlasmidMagic = "**Tervala Plasmid File**";
inline constexpr const char* kNotPlasmidFile = "This is not a Tervala plasmid file!";
inline constexpr int32_t kMaxImageSide = 5000;  // pixels a side; the window keeps two images this size

// The bytes of the file for doc.
std::string plasmidBytes(const MapDocument& doc);

struct ReadResult {
  MapDocument doc;
  std::string error;  // the reason; empty when read
  bool wrongMagic = false;
  bool ok() const { return error.empty(); }
};
// Reads the bytes of a file. Shown sites get their positions and labels; names come later
// from the loaded enzyme table (nameShownSites).
ReadResult readPlasmidBytes(std::string_view bytes);

// Names the shown sites from the table just loaded: a site whose enzyme index lies outside
// the table keeps its position and label with an empty name. siteIndex is the last index of
// the enzyme's positions equal to the site's position, else 0.
void nameShownSites(MapDocument& doc, const std::vector<maps::enzStruct>& enzymes);

// The one message for a file that cannot be read.
std::string readFailureMessage(const std::string& path, const std::string& reason);

// Writes the file atomically: the old file stays when writing fails. False with reason set.
bool writePlasmidFile(const std::string& path, const MapDocument& doc, std::string& reason);

}  // namespace plasmid
