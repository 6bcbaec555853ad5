#pragma once
// phred .phd files: the called bases with their qualities and peak samples. Plain C++;
// the trace panel, the singlets conversion and the misalignment repair all read through it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tracereview {

// The phred fields of one read. Qualities and peaks stay in file order; only the bases are
// turned for a complemented read.
struct PhdCalls {
  std::string bases;
  std::vector<uint8_t> qualities;  // low eight bits of each quality
  std::vector<int32_t> peaks;
  int32_t maxQuality = -1;  // highest quality in full; -1 without bases
  int32_t count() const { return int32_t(peaks.size()); }
};

struct PhdParse {
  enum Status { Ok, NotPhd, BadNumber } status = Ok;
  PhdCalls calls;   // filled only when status is Ok
  int line = 0;     // BadNumber: the file's line (from 1) of the bad token
  std::string token;
};

// Parses a file image. A file not beginning with "BEG" is NotPhd; without "BEGIN_DNA" it
// holds no bases; a block not closed by "END" gives the lines read up to the data's end.
PhdParse parsePhd(std::string_view data, bool complemented);

// Reads and parses a file; false when it cannot be opened (out untouched).
bool readPhdFile(const std::string& path, bool complemented, PhdParse& out);

// What a bad number shows: names the file and its line.
std::string phdNumberMessage(std::string_view path, const PhdParse& p);

}  // namespace tracereview
