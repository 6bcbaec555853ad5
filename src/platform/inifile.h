#pragma once
// Initialisation files as the Windows profile functions treat them: case-insensitive
// sections and keys, sections in file order, a default at every read, write-through to
// disk. Every IniFile on one path shares one image, so a write is seen by the next read.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

class IniImage;

class IniFile {
 public:
  // A bare name ("Velmora.ini") means the settings folder; a path is taken as it stands.
  explicit IniFile(const std::string& nameOrPath);
  ~IniFile();
  IniFile(const IniFile&) = default;
  IniFile& operator=(const IniFile&) = default;

  const std::string& path() const { return path_; }

  std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
  int readInteger(std::string_view section, std::string_view key, int def) const;
  bool readBool(std::string_view section, std::string_view key, bool def) const;

  // Each write goes to disk at once; false when the file could not be written.
  bool writeString(std::string_view section, std::string_view key, std::string_view value);
  bool writeInteger(std::string_view section, std::string_view key, int value);
  bool writeBool(std::string_view section, std::string_view key, bool value);

  std::vector<std::string> readSections() const;                       // file order
  std::vector<std::string> readSection(std::string_view section) const;  // key names, file order
  bool sectionExists(std::string_view section) const;
  bool valueExists(std::string_view section, std::string_view key) const;
  bool eraseSection(std::string_view section);
  // Every key and value of a section in file order (values as readString gives them).
  std::vector<std::pair<std::string, std::string>> readSectionValues(std::string_view section) const;
  // Replaces a section's body in place (appends the section when absent), one save.
  // quoted: the value is always written inside double quotes.
  struct Entry {
    std::string key, value;
    bool quoted = false;
  };
  bool replaceSection(std::string_view section, const std::vector<Entry>& entries);
  bool deleteKey(std::string_view section, std::string_view key);

  // Forget every cached image (tests switch settings folders between cases).
  static void clearCache();

  // While a Batch lives, writes to its file (through any IniFile) stay in memory, where
  // readers see them, and go to disk once when the last Batch of the file ends.
  class Batch {
   public:
    explicit Batch(const IniFile& file);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Ends the batch now; false when the file could not be written.
    bool finish();

   private:
    std::shared_ptr<IniImage> image_;
    bool open_ = true;
  };

 private:
  std::string path_;
  std::shared_ptr<IniImage> image_;
};

}  // namespace plat
