#pragma once
// What the web commands need of the main frame; the main frame implements it, so this
// folder never includes app/ headers.
#include <functional>
#include <string>

class QWidget;

namespace web {

class WebHost {
 public:
  virtual ~WebHost() = default;
  // The chosen browser (or the desktop's opener) with this address; "0": none.
  virtual void launchBrowser(const std::string& address) = 0;
  virtual void changeExternalBrowser() = 0;
  virtual void viewBookmarks() = 0;
  // A search's text result in a new text window.
  virtual void openTextResult(const std::string& path) = 0;
  // The modeless notice shown while a search runs; the search closes it. Its Cancel calls
  // `cancel`; closing it only hides it, and the search goes on.
  virtual QWidget* showSearchNotice(std::function<void()> cancel) = 0;
};

// The host behind a window's main frame widget, or nullptr.
WebHost* webHost(QWidget* frame);

}  // namespace web
