// Plasmid map files, as opening a map reads them; a map that reads is drawn and written again.
#include "fuzz_common.h"
#include "maps/enzymes.h"
#include "maps/sitesearch.h"
#include "plasmid/mapfile.h"
#include "plasmid/mappaint.h"

#include <string_view>

namespace {

class NullSink : public plasmid::MapSink {
 public:
  void setFont(const plasmid::FontSpec&, double) override {}
  int textWidth(std::string_view s) override { return int(s.size() % 1000) * 6; }
  int textHeight(std::string_view) override { return 10; }
  void text(plasmid::Point, std::string_view, plasmid::Color) override {}
  void fillRect(const plasmid::Rect&, plasmid::Color) override {}
  void line(plasmid::Point, plasmid::Point, plasmid::Color, int) override {}
  void rectangle(const plasmid::Rect&, plasmid::Color, int, std::optional<plasmid::Color>) override {}
  void ellipse(const plasmid::Rect&, plasmid::Color, int, std::optional<plasmid::Color>) override {}
  void roundRect(const plasmid::Rect&, int, int, plasmid::Color, int) override {}
  void polygon(const std::vector<plasmid::Point>&, plasmid::Color, int, plasmid::Color) override {}
};

const std::vector<maps::enzStruct>& table() {
  static const std::vector<maps::enzStruct> t =
      maps::loadEnzymes("..\nEcoRI      1 G'AATTC      4 !                >FKNR\n"
                        "BamHI      1 G'GATCC      4 ! BstI           >FKN\n",
                        "enzyme.tab", maps::LoadKind::Plasmid)
          .enzymes;
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plasmid::ReadResult r = plasmid::readPlasmidBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok()) return 0;
  // Long sequences only slow the search down; the reader has taken them already.
  if (r.doc.sequence.size() > 100000) return 0;
  std::vector<maps::enzStruct> enzymes = table();
  const maps::SiteMap sites = maps::findSites(r.doc.sequence, enzymes, true, maps::kPlasmidCellCap);
  maps::storePositions(sites, enzymes);
  plasmid::nameShownSites(r.doc, enzymes);
  plasmid::SiteTables tables{&enzymes, &sites, r.doc.sequence};
  NullSink sink;
  plasmid::drawMap(r.doc, tables, sink, plasmid::PaintTarget::mapImage());
  plasmid::drawMap(r.doc, tables, sink, plasmid::PaintTarget::exportPicture(300, 96));
  const std::string again = plasmid::plasmidBytes(r.doc);
  if (!plasmid::readPlasmidBytes(again).ok()) __builtin_trap();
  return 0;
}
