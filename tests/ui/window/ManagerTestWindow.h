#pragma once

// The fixture of the window manager tests: the tests' plain framework window
// (tests/support/ManagedTestWindow.h), shown, with a plain container as root,
// the probe controls that record the events they are sent placed on it, and
// the notification recorder listening.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/ManagedTestWindow.h"
#include "tests/support/NotifyRecorder.h"
#include "tests/support/ProbeControl.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowDriver.h"
#include "ui/control/ContainerUI.h"
#include "ui/window/WindowManager.h"

namespace managertest {

using namespace Trellis;

using testwindows::NotifyRecorder;
using testwindows::ProbeControl;
using testwindows::SeenEvent;

// Owns a shown window of the given client size with a plain container as
// root; probes are added as floating children at given rectangles.
class ManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    OpenWindow(0);
  }
  void TearDown() override {
    m_driver.reset();
    m_window.reset();
  }

  void OpenWindow(DWORD exStyle) {
    m_window = std::make_unique<testwindows::ManagedTestWindow>(kWidth, kHeight, WS_POPUP | WS_VISIBLE, exStyle);
    ASSERT_NE(m_window->GetHandle(), nullptr);
    m_driver = std::make_unique<testwindows::WindowDriver>(m_window->manager());
    m_root = new CContainerUI;
    m_root->SetName(L"root");
    m_root->SetBkColor(0xFFF2F2F2);
    ASSERT_TRUE(manager().AttachRootControl(m_root));
    manager().AddNotifier(&m_recorder);
  }

  // A floating probe at client rectangle "l,t,r,b" (as the skin's "pos").
  ProbeControl* AddProbe(const wchar_t* name, const wchar_t* pos, UINT flags = 0) {
    auto* probe = new ProbeControl(flags);
    probe->SetAttribute(L"name", name);
    probe->SetAttribute(L"float", L"true");
    probe->SetAttribute(L"pos", pos);
    // Each probe in its own colour, so screenshots show where they are.
    static const DWORD kColours[] = {0xFF3070C0, 0xFFE0A020, 0xFF40A060, 0xFFC04050, 0xFF8060B0};
    probe->SetBkColor(kColours[m_root->GetCount() % 5]);
    probe->SetBorderColor(0xFF202020);
    probe->SetBorderSize(1);
    m_root->AddItem(probe);
    return probe;
  }

  // Lays out and paints now.
  void Settle() {
    InvalidateRect(hwnd(), nullptr, FALSE);
    UpdateWindow(hwnd());
    driver().Pump();
  }

  void Screenshot(const wchar_t* file) { EXPECT_TRUE(testshots::SaveWindowPng(file, hwnd())); }

  CWindowManagerUI& manager() { return m_window->manager(); }
  testwindows::WindowDriver& driver() { return *m_driver; }
  HWND hwnd() const { return m_window->GetHandle(); }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  NotifyRecorder m_recorder;  // outlives the window's manager, which lists it
  std::unique_ptr<testwindows::ManagedTestWindow> m_window;
  CContainerUI* m_root = nullptr;  // owned by the manager
  std::unique_ptr<testwindows::WindowDriver> m_driver;
};

}  // namespace managertest
