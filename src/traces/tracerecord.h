#pragma once
// The trace data a chromatogram reader fills and the SCF writer and value export use.
// Plain data: the trace window, the contig trace panels and the batch commands share it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace traces {

struct TraceRecord {
  // Analysed channels (ABI DATA 9-12, or the SCF samples) and raw channels (ABI DATA 1-4).
  std::array<std::vector<int32_t>, 4> traces;
  std::array<uint32_t, 4> traceCounts{};
  std::array<std::vector<int32_t>, 4> rawTraces;
  std::array<uint32_t, 4> rawCounts{};
  int32_t traceMax = 0;
  int32_t rawMax = 0;
  int32_t rawMin = 32000;

  std::string baseOrder;                // letter of channels 0 to 3
  std::vector<uint32_t> peakPositions;  // sample index of each base's peak, file order
  uint32_t baseCount = 0;
  std::string calledSequence, editableSequence;
  std::string calledSequenceRC, editableSequenceRC;
  std::string shownSequence;

  std::string sampleName, fileName;
  std::string comment, gelName, dyeSetPrimer, matrixName, basecallerName, softwareVersion, modelName;
  int16_t lane = 0, firstPoint = 0, lastPoint = 0, runYear = 0;
  std::array<int16_t, 4> signalStrengths{};
  uint8_t runMonth = 0, runDay = 0, runHour = 0, runMinute = 0;

  uint32_t editableBasesOffset = 0;  // ABI file offset of the editable bases
  uint32_t editableBasesSize = 0;    // and their size in bytes there
  int32_t sampleSize = 0;
  int32_t codeSet = 0;
  std::string codeSetName, scfVersion;
  uint32_t fileLength = 0;
  bool fromScf = false;
};

// A reader's answer: the record, or why the file was refused.
struct TraceRead {
  bool ok = false;
  TraceRecord record;
  std::string reason;
};

// The text shown when a file is refused: names the file and the reason.
std::string refusalMessage(std::string_view path, std::string_view reason);

// Big-endian numbers of ABI and SCF files.
inline uint32_t SwapInt32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
inline uint16_t SwapInt16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
inline uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

// Reverse complement of a base text: A, C, G, T in either case become upper-case
// complements, every other character only moves.
std::string ReverseComplementText(std::string_view text);

// Name of an SCF code set; empty for codes without one.
const char* codeSetNameOf(int32_t code);

}  // namespace traces
