#pragma once
// Folder src/platform: the platform layer: text, settings files, dialogs, menus, printing, processes.
// Application-wide services: the message pump, busy cursor, screen, clock, clipboard
// text. Tests swap the screen, clock and clipboard through Services.
#include <cstdint>
#include <string>

namespace plat {

struct ScreenSize {
  int width = 1024;
  int height = 768;
};

// A point in global screen coordinates.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};

class Services {
 public:
  virtual ~Services() = default;
  virtual ScreenSize screen();
  virtual int64_t millisecondsSinceEpoch();
  virtual ScreenPoint pointer();                    // where the mouse pointer is now
  virtual std::string clipboardText();              // cp1252
  virtual void setClipboardText(const std::string& text);
};

Services& services();
void setServices(Services* s);  // nullptr restores the real ones

// Lets queued events run (the Windows "ProcessMessages").
void processMessages();

// Shows the wait cursor while alive.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Memory figures for the about boxes, from /proc.
struct MemoryStatus {
  uint64_t totalPhysicalBytes = 0;
  int memoryLoadPercent = 0;   // 0..100
  // What Windows calls the page file is the commit space here: memory plus swap.
  uint64_t totalPageFileBytes = 0;  // MemTotal + SwapTotal
  uint64_t freePageFileBytes = 0;   // MemAvailable + SwapFree
};
MemoryStatus memoryStatus();
// Bytes of stack still free below the current frame on the calling thread.
uint64_t remainingStack();

// Reads the system's font configuration on a side thread, once. Called first thing at
// start-up: the first window's first text otherwise waits for it, and Qt's own call then
// finds it read. Both calls belong to the GUI thread.
void warmUpFonts();
// Waits for that reading if it is under way: a text that needs the fonts before it is done
// would otherwise read the whole configuration a second time alongside it.
void waitForFonts();

}  // namespace plat
