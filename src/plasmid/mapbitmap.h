#pragma once
// A map exported as a 24-bit Windows bitmap, drawn band by band straight into the file: a
// picture at 8:1 is some 150 MB as one image, and on a fresh process touching that much new
// memory costs more than the drawing itself.
#include "plasmid/mappaint.h"

#include <functional>
#include <string>

class QImage;

namespace plasmid {

// Writes a width x height bitmap at dpi, drawn by `draw` on a white band of the picture whose
// top row is `top`: `draw` paints the whole picture through a painter moved up by `top`, and
// what falls outside the band is clipped. False with the reason when the file could not be
// written.
bool writeBitmapBands(const std::string& file, int width, int height, double dpi,
                      const std::function<void(QImage& band, int top)>& draw, std::string& reason);

// The rows of a band height for a picture of this width: a few megabytes a band.
int bitmapBandRows(int width);

}  // namespace plasmid
