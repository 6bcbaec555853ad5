#pragma once
// The map painter: backbone, positional marks, shown sites with their leader lines, features
// as filled outlines, the polylinker with its unique sites, then the drawing objects. It
// draws through a small sink so the screen, a picture and the printer share one walk and
// the tests compare recorded calls.
#include "plasmid/mapdoc.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace maps {
class SiteMap;
struct enzStruct;
}  // namespace maps

namespace plasmid {

class MapSink {
 public:
  virtual ~MapSink() = default;
  // A font scaled by factor (its pixel height multiplied, truncated).
  virtual void setFont(const FontSpec& font, double factor) = 0;
  virtual int textWidth(std::string_view s) = 0;
  virtual int textHeight(std::string_view s) = 0;
  // Text placed by the top-left of its cell, background left as it is.
  virtual void text(Point at, std::string_view s, Color color) = 0;
  virtual void fillRect(const Rect& r, Color color) = 0;
  virtual void line(Point a, Point b, Color pen, int penWidth) = 0;
  // Outlines in the pen; the inside filled when fill is given, else left as it was.
  virtual void rectangle(const Rect& r, Color pen, int penWidth, std::optional<Color> fill) = 0;
  virtual void ellipse(const Rect& r, Color pen, int penWidth, std::optional<Color> fill) = 0;
  virtual void roundRect(const Rect& r, int cornerWidth, int cornerHeight, Color pen, int penWidth) = 0;
  // A closed figure stroked with the pen and filled.
  virtual void polygon(const std::vector<Point>& points, Color pen, int penWidth, Color fill) = 0;
};

// A sink that measures as Sink does and draws nothing: the layout a drawing leaves in the
// map without the picture.
template <class Sink>
class DrawsNothing : public Sink {
 public:
  using Sink::Sink;
  void text(Point, std::string_view, Color) override {}
  void fillRect(const Rect&, Color) override {}
  void line(Point, Point, Color, int) override {}
  void rectangle(const Rect&, Color, int, std::optional<Color>) override {}
  void ellipse(const Rect&, Color, int, std::optional<Color>) override {}
  void roundRect(const Rect&, int, int, Color, int) override {}
  void polygon(const std::vector<Point>&, Color, int, Color) override {}
};

// Where the map goes: the window's map image, an exported picture or the printer.
struct PaintTarget {
  enum Kind { MapImage, Export, Printer } kind = MapImage;
  double scale = 1;       // s
  Point offset;           // added to every drawn coordinate (the printer's page origin)
  double fontFactor = 1;  // s for export, 1 otherwise
  // The window's map image: scale 1, no offset.
  static PaintTarget mapImage() { return {}; }
  // A picture at exportDpi for a screen of screenDpi.
  static PaintTarget exportPicture(double exportDpi, double screenDpi) {
    const double s = exportDpi / screenDpi;
    return {Export, s, {}, s};
  }
  static PaintTarget printer(double printerDpi, double screenDpi, Point printOrigin) {
    return {Printer, printerDpi / screenDpi, printOrigin, 1};
  }
};

// The window's site record: the enzymes with their positions, and the enzymes cutting at
// each base (at most 24 per base).
struct SiteTables {
  const std::vector<maps::enzStruct>* enzymes = nullptr;
  const maps::SiteMap* sites = nullptr;
  std::string complement;  // base by base, not reversed
};

// The polylinker's fixed-pitch font.
FontSpec polylinkerFont(int typeSize);

// Draws the map itself (steps 1 to 7): orders the marks and shown sites and gives new
// labels their first position. The drawing objects are not drawn here.
void drawMapBody(MapDocument& doc, const SiteTables& tables, MapSink& sink, const PaintTarget& target);

// Draws one object between the given points (already scaled and offset) in its own colours.
void drawObject(const drawStruct& object, Point p1, Point p2, MapSink& sink, const PaintTarget& target);
// Draws the objects that exclude does not name, in stacking order.
void drawObjects(const MapDocument& doc, MapSink& sink, const PaintTarget& target,
                 std::span<const int32_t> exclude = {});

// The whole map with the objects on top, for pictures and the printer.
void drawMap(MapDocument& doc, const SiteTables& tables, MapSink& sink, const PaintTarget& target);

// The arrow head corners A and B of an arrow from p1 to the tip p2 at scale s.
std::pair<Point, Point> arrowHead(Point p1, Point p2, double s);

}  // namespace plasmid
