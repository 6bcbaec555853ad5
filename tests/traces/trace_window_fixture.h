#pragma once
// A trace window under test: its host, a temporary folder, scripted dialogs and services.
#include "harness/scripted.h"
#include "trace_testing.h"
#include "traces/TABIForm.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tracetest {

struct TraceWindowTest : ::testing::Test {
  HostDouble host;
  QTemporaryDir dir;
  testing_support::ScriptedDialogs dialogs;
  testing_support::FakeServices services;
  std::unique_ptr<TABIForm> form;

  std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  // A fresh window of the given size, shown; the test owns it.
  void newWindow(int width, int height) {
    form = std::make_unique<TABIForm>(nullptr, &host);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(width, height);
    form->show();
    QApplication::processEvents();
  }
};

}  // namespace tracetest
