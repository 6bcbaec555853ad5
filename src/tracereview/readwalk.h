#pragma once
// The read walk: where each phred base of a read lies in its contig row's edit track, and
// the panel's horizontal axis built on it. Drawing, synchronised scrolling and the summary
// window's overview all walk the same way. Plain C++.
#include <cstdint>
#include <string_view>
#include <vector>

namespace tracereview {

// Walks a read's padded text ('*' for pads) from its padded start: each base takes one
// position and every pad that follows it one more. Pads in front of the first base take
// their positions too, so the first base sits at its own column.
class ReadWalk {
 public:
  ReadWalk(std::string_view padded, int32_t paddedStart) : p_(padded), n_(paddedStart) {
    while (j_ < p_.size() && p_[j_] == '*') {
      ++j_;
      ++n_;
    }
  }
  int32_t position() const { return n_; }  // of the current base
  // Pads directly after the current base's character.
  int pads() const {
    size_t k = j_ + 1;
    while (k < p_.size() && p_[k] == '*') ++k;
    return int(k - j_ - 1);
  }
  // Steps past the current base and its pads.
  void next() {
    const int k = pads();
    j_ += size_t(1 + k);
    n_ += 1 + k;
  }

 private:
  std::string_view p_;
  size_t j_ = 0;
  int32_t n_;
};

// What the mapping needs of one panel: the read's placement, its phred peaks and the
// panel's horizontal scale and scroll.
struct PanelAxis {
  std::string_view padded;
  int32_t paddedStart = 1;
  int32_t trackLength = 0;             // L, the edit track's length
  const std::vector<int32_t>* peaks = nullptr;  // phred peaks, file order
  bool complemented = false;
  int32_t pointCount = 0;              // analysed samples of channel 0
  double xCompression = 1.0;           // samples per pixel
  double magnification = 1.0;
  int leftMargin = 32;
  int scroll = 0;

  int32_t baseCount() const { return peaks ? int32_t(peaks->size()) : 0; }
  // Sample coordinate of phred base l (from 1) in display order.
  double sample(int32_t l) const {
    const auto& p = *peaks;
    return complemented ? double(pointCount) - p[size_t(baseCount() - l)] : double(p[size_t(l - 1)]);
  }
  // Unscrolled pixel of a sample, and the screen x of base l.
  double unscrolled(double s) const { return s / xCompression * magnification + leftMargin; }
  double screenX(int32_t l) const { return unscrolled(sample(l)) - scroll; }
};

struct SyncPoint {
  int32_t position = 0;
  int x = 0;
};
// The contig position `offset` past the first base on screen (at most L) and the screen x
// of the last base at or before it (leftMargin when none).
SyncPoint findSyncPoint(const PanelAxis& a, int offset);

struct ScrollTarget {
  int scroll = 0;       // never negative; may exceed the bar's maximum, which the caller raises
  int32_t syncBase = 0; // index (from 1) of the base the walk stopped at
};
// The scroll position that puts the last base at or before `position` at screen x.
ScrollTarget scrollForContigPosition(const PanelAxis& a, int32_t position, int x);

// Contig position of every phred base (index l - 1), the read walk written out.
std::vector<int32_t> basePositions(std::string_view padded, int32_t paddedStart, int32_t count);

}  // namespace tracereview
