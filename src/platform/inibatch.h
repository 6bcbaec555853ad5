#pragma once
// Batched writes to an initialisation file: every write made while a batch is open stays in
// the file's shared image, seen by every reader, and the file is written once when the batch
// commits or ends (a dialog that stores hundreds of keys writes the file once, not per key).
#include <memory>
#include <string>

namespace plat {

class IniImage;

class IniBatch {
 public:
  // The same file an IniFile of this name or path opens.
  explicit IniBatch(const std::string& nameOrPath);
  ~IniBatch();
  IniBatch(const IniBatch&) = delete;
  IniBatch& operator=(const IniBatch&) = delete;
  bool commit();  // false when the held writes could not be written

 private:
  std::shared_ptr<IniImage> image_;
  bool done_ = false;
};

}  // namespace plat
