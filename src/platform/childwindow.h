#pragma once
// What the main frame needs of its child windows: the forwarded menu command
// (WM_USER + 1 on Windows) and, for alignment windows, their split-pane partner.
// Kept in the platform layer so subsystem windows implement it without app/ headers.
class QWidget;

class MainFrameChild {
 public:
  virtual ~MainFrameChild() = default;
  // A menu command of the frame passed on to the active child window.
  virtual void userCommand(int commandId) {}
  // The second pane showing the same document, when the window has one.
  virtual QWidget* splitPartner() const { return nullptr; }
};
