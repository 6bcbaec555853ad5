/*
 * Gives the program its desktop and system facilities through Qt, /proc and pthreads. Screen,
 * clock, pointer and clipboard calls go through one replaceable Services object, while the event
 * pump, busy cursor, memory and stack figures are independent of it. Font loading is split in two:
 * one call starts a background read and publishes a future, the other blocks on that future.
 */
#include "platform/app.h"

#include "platform/text.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

#include <dlfcn.h>
#include <fstream>
#include <future>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <thread>

namespace plat {

ScreenSize Services::screen() {
  ScreenSize s;
  if (auto* scr = QGuiApplication::primaryScreen()) {
    QRect g = scr->geometry();
    s.width = g.width();
    s.height = g.height();
  }
  return s;
}

int64_t Services::millisecondsSinceEpoch() { return QDateTime::currentMSecsSinceEpoch(); }

ScreenPoint Services::pointer() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

std::string Services::clipboardText() {
  if (auto* cb = QGuiApplication::clipboard()) return toDocText(cb->text());
  return std::string();
}

void Services::setClipboardText(const std::string& text) {
  if (auto* cb = QGuiApplication::clipboard()) cb->setText(fromDocText(text));
}

namespace {
Services gReal;
// Not owned: a replacement must outlive its use here. Null selects gReal.
Services* gServices = nullptr;
}  // namespace

Services& services() { return gServices ? *gServices : gReal; }
void setServices(Services* s) { gServices = s; }

void processMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Without a GUI application there is no cursor to override. Qt stacks override cursors, so nested
// objects each pop their own.
BusyCursor::BusyCursor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::restoreOverrideCursor();
}

MemoryStatus memoryStatus() {
  MemoryStatus m;
  std::ifstream f("/proc/meminfo");
  std::string line;
  uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
  while (std::getline(f, line)) {
    std::istringstream is(line);
    std::string key;
    uint64_t kb = 0;
    is >> key >> kb;
    if (key == "MemTotal:") total = kb;
    else if (key == "MemAvailable:") available = kb;
    else if (key == "SwapTotal:") swapTotal = kb;
    else if (key == "SwapFree:") swapFree = kb;
  }
  m.totalPhysicalBytes = total * 1024;
  m.totalPageFileBytes = (total + swapTotal) * 1024;
  m.freePageFileBytes = (available + swapFree) * 1024;
  // The min keeps the unsigned subtraction from wrapping. Total 8000 and available 2000 give 75; a
  // total of 0 leaves the default.
  if (total) m.memoryLoadPercent = int(((total - std::min(available, total)) * 100) / total);
  return m;
}

// Measures from a local's address down to the stack's lowest address, as the stack grows downward.
// Answers 0 when the attributes cannot be read.
uint64_t remainingStack() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attr, &base, &size);
  pthread_attr_destroy(&attr);
  char here;
  auto low = reinterpret_cast<uintptr_t>(base);
  auto cur = reinterpret_cast<uintptr_t>(&here);
  return cur > low ? cur - low : 0;
}

namespace {
std::shared_future<void>& fontsRead() {
  static std::shared_future<void> f;
  return f;
}
std::once_flag fontsOnce;
}  // namespace

void warmUpFonts() {
  std::call_once(fontsOnce, [] {
    // The font configuration behind Qt's font database: looked up rather than linked, as only
    // that backend has it.
    using Init = int (*)();
    auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init) return;
    std::promise<void> done;
    // Set before the thread starts, so a later waitForFonts finds a valid future. If FcInit was
    // not found it stays invalid and waiting returns at once.
    fontsRead() = done.get_future().share();
    std::thread([init, done = std::move(done)]() mutable {
      init();
      done.set_value();
    }).detach();
  });
}

void waitForFonts() {
  if (fontsRead().valid()) fontsRead().wait();
}

}  // namespace plat
