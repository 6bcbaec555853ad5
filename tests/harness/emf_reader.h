#pragma once
// A small EMF reader for tests: just enough to check what our metafile writer wrote.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace testing_support {

struct EmfRecord {
  uint32_t type = 0;
  QByteArray bytes;  // the whole record
  uint32_t u32(int at) const;
  int32_t i32(int at) const { return int32_t(u32(at)); }
  int16_t i16(int at) const;
  QString utf16(int at, int chars) const;
};

struct Emf {
  std::vector<EmfRecord> records;
  bool sizesAddUp = false;
  const EmfRecord& header() const { return records.front(); }
  std::vector<const EmfRecord*> of(uint32_t type) const;
};

// Splits the bytes into records; every record's size must be a positive multiple of 4
// that stays inside the file.
Emf readEmf(const QByteArray& data);

constexpr uint32_t EMR_HEADER = 1, EMR_EOF = 14, EMR_SETROP2 = 20, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
                   EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43,
                   EMR_EXTSELECTCLIPRGN = 75, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
                   EMR_EXTTEXTOUTW = 84, EMR_POLYGON16 = 86, EMR_EXTCREATEPEN = 95, EMR_POLYLINE16 = 87,
                   EMR_POLYPOLYGON16 = 91, EMR_SETTEXTCOLOR = 24;

}  // namespace testing_support
