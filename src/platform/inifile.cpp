/*
 * Reads and edits settings files as lists of text lines, so comments, blank lines and order
 * survive a write. Objects opened on the same path share one image from a process-wide cache, and
 * a change made through one is seen by the others. Each read or edit first reloads the image if
 * the file's time or size has changed, then finds its section by scanning the lines. An edit
 * changes the lines in place and saves the whole file at once, unless a batch holds the image; the
 * write then waits for the last batch to finish.
 */
#include "platform/inifile.h"

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/stringlist.h"
#include "platform/text.h"

#include <QApplication>
#include <QMetaObject>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

std::mutex gSaidMutex;
std::set<std::string>& saidUnwritable() {
  static std::set<std::string> s;
  return s;
}

// A settings file that cannot be written is said once per file and run; the settings
// stay in memory meanwhile. The message waits for the event loop, since the write may
// come from inside a paint or a close.
void sayNotSaved(const std::string& path, const std::string& reason) {
  {
    const std::lock_guard<std::mutex> lock(gSaidMutex);
    // The insert doubles as the test: it fails for a path already in the set, so a second failure
    // on that file ends here.
    if (!saidUnwritable().insert(path).second) return;
  }
  const std::string text = "The settings could not be saved to " + path + (reason.empty() ? "" : ":\n" + reason) +
                           "\nChanges to settings (recent files, the last folder and file type used, view settings) "
                           "last only until the program ends.";
  if (!QCoreApplication::instance()) {
    if (dialogsOverride()) showMessage(text);
    return;
  }
  // A program without widgets has nothing to show a message with, unless an override takes the
  // dialogs' place.
  if (!dialogsOverride() && !qobject_cast<QApplication*>(QCoreApplication::instance())) return;  // no windows
  // The text is captured by value, because the queued call runs after this function has returned.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { showMessage(text); }, Qt::QueuedConnection);
}

}  // namespace

// The file as lines, kept as written so that a write changes only its own line.
class IniImage {
 public:
  explicit IniImage(std::string path) : path_(std::move(path)) { reload(); }

  // Reloads when the file on disk no longer matches the time and size noted at the last load or
  // save. Callers run this before they search the lines, since a reload makes earlier line indexes
  // meaningless.
  void refreshIfChanged() {
    if (pending_) return;  // held writes are newer than the file
    std::error_code ec;
    auto t = fs::last_write_time(path_, ec);
    auto s = ec ? std::uintmax_t(-1) : fs::file_size(path_, ec);
    if (ec) {
      // The file cannot be looked at: if it was there before, the lines are loaded anew; if it was
      // not, those in memory stay.
      if (present_) reload();
      return;
    }
    if (!present_ || t != stamp_ || s != size_) reload();
  }

  const StringList& lines() const { return lines_; }
  StringList& lines() { return lines_; }

  void hold() { ++holds_; }
  // Batches on one file may overlap. With two open, the first release takes holds_ from 2 to 1 and
  // returns true with nothing written; the second reaches 0 and saves if a write was held back.
  bool release() {
    if (holds_ > 0 && --holds_ == 0 && pending_) {
      pending_ = false;
      return save();
    }
    return true;
  }

  // While a batch is open this just notes that a write is due, and true then means accepted, not
  // written.
  bool save() {
    if (holds_ > 0) {
      pending_ = true;
      return true;
    }
    std::string reason;
    bool ok = writeFileAtomic(path_, joinLines(lines_), reason);
    if (!ok) sayNotSaved(path_, reason);
    std::error_code ec;
    // Noting the new time and size keeps the next refresh from taking our own write for a change
    // from outside.
    stamp_ = fs::last_write_time(path_, ec);
    size_ = ec ? 0 : fs::file_size(path_, ec);
    present_ = ok;
    return ok;
  }

 private:
  void reload() {
    lines_.clear();
    present_ = loadLines(path_, lines_);
    std::error_code ec;
    stamp_ = fs::last_write_time(path_, ec);
    size_ = ec ? 0 : fs::file_size(path_, ec);
  }

  std::string path_;
  StringList lines_;
  int holds_ = 0;
  bool pending_ = false;
  bool present_ = false;
  fs::file_time_type stamp_{};
  std::uintmax_t size_ = 0;
};

namespace {

std::mutex gCacheMutex;
std::map<std::string, std::shared_ptr<IniImage>>& cache() {
  static std::map<std::string, std::shared_ptr<IniImage>> c;
  return c;
}

// The name ends at the first ']' and text after it is ignored: "[ View ] x" gives "View". name is
// left alone when the result is false.
bool isSectionLine(std::string_view line, std::string& name) {
  std::string t = trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  auto close = t.find(']');
  if (close == std::string::npos) return false;
  name = trim(std::string_view(t).substr(1, close - 1));
  return true;
}

// Splits "key=value"; keys and values are trimmed, a value in matching quotes loses them.
bool splitEntry(std::string_view line, std::string& key, std::string& value) {
  // The first '=' divides the line, so "a=b=c" has the key "a" and the value "b=c".
  auto eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = trim(line.substr(0, eq));
  if (key.empty() || key[0] == ';') return false;
  value = trim(line.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return true;
}

// [begin, end) of the lines of a section's body; begin = npos when absent.
struct Range {
  // An absent section is told by header being npos; begin and end are then both 0.
  size_t header = std::string::npos, begin = 0, end = 0;
};

// The first header that matches, in any case, wins, and the next header of whatever name ends it.
// For "[A]", "x=1", "[B]", section A gives header 0, begin 1, end 2. A later section of the same
// name is not looked at.
Range findSection(const StringList& lines, std::string_view section) {
  Range r;
  std::string name;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!isSectionLine(lines[i], name)) continue;
    if (r.header != std::string::npos) {
      r.end = i;
      return r;
    }
    if (equalsNoCase(name, section)) {
      r.header = i;
      r.begin = i + 1;
    }
  }
  if (r.header != std::string::npos) r.end = lines.size();
  return r;
}

}  // namespace

IniFile::IniFile(const std::string& nameOrPath) {
  // A name without a separator means the settings folder. Otherwise separators are unified before
  // the path becomes the cache key, so "conf\a.ini" and "conf/a.ini" share an image.
  path_ = nameOrPath.find_first_of("/\\") == std::string::npos ? settingsFile(nameOrPath) : nativePath(nameOrPath);
  std::lock_guard<std::mutex> lock(gCacheMutex);
  auto& slot = cache()[path_];
  if (!slot) slot = std::make_shared<IniImage>(path_);
  image_ = slot;
}

IniFile::~IniFile() = default;

// Objects and batches already open keep their old image alive; files opened afterwards load a new
// one. Failed saves may also be reported again.
void IniFile::clearCache() {
  {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    cache().clear();
  }
  const std::lock_guard<std::mutex> lock(gSaidMutex);
  saidUnwritable().clear();
}

// The first matching key counts. A key present with an empty value gives that empty value, not
// def.
std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
  image_->refreshIfChanged();
  const auto& lines = image_->lines();
  Range r = findSection(lines, section);
  if (r.header == std::string::npos) return std::string(def);
  std::string k, v;
  for (size_t i = r.begin; i < r.end; ++i)
    if (splitEntry(lines[i], k, v) && equalsNoCase(k, key)) return v;
  return std::string(def);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int def) const {
  // A missing key and an empty value reach the conversion alike, with def as its fallback.
  std::string v = readString(section, key, "");
  return strToIntDef(v, def);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
  return readInteger(section, key, def ? 1 : 0) != 0;
}

namespace {

// The value as the line holds it: one that the reader would trim or unquote is quoted,
// so it reads back as written.
std::string storedValue(std::string_view value) {
  if (value.empty()) return {};
  // The cast keeps bytes of 0x80 and above, as in UTF-8 text, from counting as blanks where char
  // is signed.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  if (!blank(value.front()) && !blank(value.back()) && !quoted) return std::string(value);
  std::string out;
  out.reserve(value.size() + 2);
  // The reader strips one outer pair, so a value that is itself quoted, "a", is stored as ""a""
  // and comes back with its own quotes.
  out += '"';
  out += value;
  out += '"';
  return out;
}

}  // namespace

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view rawValue) {
  image_->refreshIfChanged();
  auto& lines = image_->lines();
  const std::string value = storedValue(rawValue);
  std::string entry = std::string(key) + "=" + value;
  Range r = findSection(lines, section);
  if (r.header == std::string::npos) {
    // A blank line sets the new section off, unless the file is empty or already ends with one.
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    // Built by appending: GCC 12 warns falsely about "literal" + std::string here.
    std::string header(1, '[');
    header.append(section).append(1, ']');
    lines.push_back(std::move(header));
    lines.push_back(entry);
    return image_->save();
  }
  std::string k, v;
  // Starting at the header puts the first key of an empty section right below it. Otherwise a new
  // key follows the last entry: with entries on 5 and 6 and a blank on 7, it goes in at 7 and the
  // blank moves down.
  size_t lastEntry = r.header;
  for (size_t i = r.begin; i < r.end; ++i) {
    if (!splitEntry(lines[i], k, v)) continue;
    lastEntry = i;
    if (equalsNoCase(k, key)) {
      // The key keeps the spelling it has in the file, whatever case the caller used.
      lines[i] = std::string(k) + "=" + value;
      return image_->save();
    }
  }
  lines.insert(lines.begin() + std::ptrdiff_t(lastEntry + 1), entry);
  return image_->save();
}

bool IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
  return writeString(section, key, std::to_string(value));
}

bool IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
  return writeString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::readSections() const {
  image_->refreshIfChanged();
  std::vector<std::string> out;
  std::string name;
  for (const auto& l : image_->lines())
    if (isSectionLine(l, name)) {
      bool dup = false;
      // Names differing just in case are listed once, in the spelling met first.
      for (const auto& o : out) dup = dup || equalsNoCase(o, name);
      if (!dup) out.push_back(name);
    }
  return out;
}

// Keys come in file order, and a repeated key is listed as often as it occurs.
std::vector<std::string> IniFile::readSection(std::string_view section) const {
  image_->refreshIfChanged();
  std::vector<std::string> out;
  const auto& lines = image_->lines();
  Range r = findSection(lines, section);
  if (r.header == std::string::npos) return out;
  std::string k, v;
  for (size_t i = r.begin; i < r.end; ++i)
    if (splitEntry(lines[i], k, v)) out.push_back(k);
  return out;
}

bool IniFile::sectionExists(std::string_view section) const {
  image_->refreshIfChanged();
  return findSection(image_->lines(), section).header != std::string::npos;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
  for (const auto& k : readSection(section))
    if (equalsNoCase(k, key)) return true;
  return false;
}

bool IniFile::eraseSection(std::string_view section) {
  image_->refreshIfChanged();
  auto& lines = image_->lines();
  Range r = findSection(lines, section);
  // Nothing to erase counts as success, and the file is not written.
  if (r.header == std::string::npos) return true;
  // The range runs up to the next header, so comments and blank lines in the section go too.
  lines.erase(lines.begin() + std::ptrdiff_t(r.header), lines.begin() + std::ptrdiff_t(r.end));
  return image_->save();
}

std::vector<std::pair<std::string, std::string>> IniFile::readSectionValues(std::string_view section) const {
  image_->refreshIfChanged();
  std::vector<std::pair<std::string, std::string>> out;
  const auto& lines = image_->lines();
  Range r = findSection(lines, section);
  if (r.header == std::string::npos) return out;
  std::string k, v;
  for (size_t i = r.begin; i < r.end; ++i)
    if (splitEntry(lines[i], k, v)) out.emplace_back(k, v);
  return out;
}

bool IniFile::replaceSection(std::string_view section, const std::vector<Entry>& entries) {
  image_->refreshIfChanged();
  auto& lines = image_->lines();
  StringList body;
  body.reserve(entries.size());
  // An entry marked quoted gets its quotes unconditionally; others get them where reading back
  // would otherwise alter the value.
  for (const Entry& e : entries) body.push_back(e.key + "=" + (e.quoted ? "\"" + e.value + "\"" : storedValue(e.value)));
  Range r = findSection(lines, section);
  if (r.header == std::string::npos) {
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    std::string header(1, '[');
    header.append(section).append(1, ']');
    lines.push_back(std::move(header));
    lines.insert(lines.end(), body.begin(), body.end());
    return image_->save();
  }
  // Blank lines and comments at the end of the old body stay before the next section.
  size_t last = r.header;
  std::string k, v;
  for (size_t i = r.begin; i < r.end; ++i)
    if (splitEntry(lines[i], k, v)) last = i;
  lines.erase(lines.begin() + std::ptrdiff_t(r.begin), lines.begin() + std::ptrdiff_t(last + 1));
  lines.insert(lines.begin() + std::ptrdiff_t(r.begin), body.begin(), body.end());
  return image_->save();
}

bool IniFile::deleteKey(std::string_view section, std::string_view key) {
  image_->refreshIfChanged();
  auto& lines = image_->lines();
  Range r = findSection(lines, section);
  if (r.header == std::string::npos) return true;
  std::string k, v;
  for (size_t i = r.begin; i < r.end; ++i)
    if (splitEntry(lines[i], k, v) && equalsNoCase(k, key)) {
      // The erase shifts the lines that follow, so r is stale from here and the search ends with
      // this first match.
      lines.erase(lines.begin() + std::ptrdiff_t(i));
      return image_->save();
    }
  return true;
}

// The batch shares ownership of the image, so it may outlive the IniFile it was made from.
IniFile::Batch::Batch(const IniFile& file) : image_(file.image_) { image_->hold(); }

// The result is dropped here; a caller that must know whether the write succeeded calls finish
// itself.
IniFile::Batch::~Batch() { finish(); }

bool IniFile::Batch::finish() {
  // A batch gives up its hold once; a repeated call returns true whatever the first one returned.
  if (!open_) return true;
  open_ = false;
  return image_->release();
}

}  // namespace plat
