/*
 * Streams the picture to disk without holding it whole in memory. The header goes out first, then
 * the rows from the bottom up. plat::writeFileAtomic pulls the bytes through a callback, which
 * calls draw for a new band only when the next row lies above the band at hand.
 */
#include "plasmid/mapbitmap.h"

#include "platform/folders.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace plasmid {

// A band pixel takes four bytes: a width of 1000 gives 4194304 / 4000 = 1048 rows. The clamp keeps
// 16 rows even for very wide pictures.
int bitmapBandRows(int width) {
  constexpr int64_t kBandBytes = int64_t(4) << 20;
  return int(std::clamp<int64_t>(kBandBytes / (int64_t(std::max(1, width)) * 4), 16, 4096));
}

bool writeBitmapBands(const std::string& file, int width, int height, double dpi,
                      const std::function<void(QImage& band, int top)>& draw, std::string& reason) {
  const int w = width, h = height;
  // File rows are padded to a multiple of four bytes: a width of 5 has 15 bytes of pixels and a
  // stride of 16.
  const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u, imageBytes = stride * uint32_t(h);
  std::string header(54, '\0');
  auto put = [&header](int at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) header[size_t(at + i)] = char((v >> (8 * i)) & 0xFF);
  };
  header[0] = 'B', header[1] = 'M';
  put(2, 54 + imageBytes, 4), put(10, 54, 4), put(14, 40, 4), put(18, uint32_t(w), 4), put(22, uint32_t(h), 4);
  put(26, 1, 2), put(28, 24, 2), put(34, imageBytes, 4);
  const uint32_t ppm = uint32_t(std::lround(dpi / 0.0254));
  put(38, ppm, 4), put(42, ppm, 4);

  // The file holds the bottom row first: the bands are drawn from the bottom up, and each
  // band's rows go out from its last.
  const int rows = std::min(h, bitmapBandRows(w));
  QImage band(w, rows, QImage::Format_RGB32);
  if (band.isNull()) {
    reason = "There is not enough memory to draw the picture";
    return false;
  }
  int bandTop = h;  // the top row of the band drawn last
  int next = 0;                   // the next row of the file, counted from the bottom
  std::string row(stride, '\0');
  // Bytes made but not yet handed over. It views header, then row, so row may be refilled only
  // once this is empty.
  std::string_view pending = header;
  return plat::writeFileAtomic(
      file,
      [&](char* to, size_t room) -> size_t {
        size_t given = 0;
        while (given < room) {
          if (pending.empty()) {
            if (next >= h) break;
            const int y = h - 1 - next++;
            if (y < bandTop) {
              // With h 1000 and 400 rows the tops run 600, 200, 0; the last band overlaps rows
              // already written and gives only rows 199 to 0.
              bandTop = std::max(0, y + 1 - rows);
              band.fill(Qt::white);
              draw(band, bandTop);
            }
            const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(y - bandTop));
            char* out = row.data();
            for (int x = 0; x < w; ++x, out += 3) {
              const QRgb p = src[x];
              out[0] = char(qBlue(p));
              out[1] = char(qGreen(p));
              out[2] = char(qRed(p));
            }
            pending = row;
          }
          const size_t n = std::min(room - given, pending.size());
          std::memcpy(to + given, pending.data(), n);
          pending.remove_prefix(n);
          given += n;
        }
        return given;
      },
      reason);
}

}  // namespace plasmid
