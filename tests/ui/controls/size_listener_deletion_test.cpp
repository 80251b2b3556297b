// A size listener that deletes its control, with controls whose placement
// goes on after the control base has placed them (a container laying out its
// children, an edit placing its native window, a list its columns): the
// placement ends with the listener and touches nothing of the deleted
// control (a tombstone counts any touch, and its poisoned fields make any
// read of them fail at once).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/ControlTombstone.h"
#include "tests/ui/controls/ControlTestWindow.h"
#include "ui/base/portable/Delegate.h"
#include "ui/control/ContainerUI.h"
#include "ui/controls/LabelUI.h"
#include "ui/controls/edit/EditUI.h"
#include "ui/controls/list/ListLabelElementUI.h"
#include "ui/controls/list/ListUI.h"
#include "ui/layout/VerticalLayoutUI.h"

using namespace Trellis;
using testcontrols::SkinnedTestWindow;
using testcontrols::Tombstoned;
using testcontrols::TombstoneLog;

namespace {

// Removes the control it hears about from its parent (deleting it at once).
struct RemovingListener {
  CContainerUI* parent;
  bool OnSized(void* control) {
    parent->RemoveItem(static_cast<CControlUI*>(control));
    return true;
  }
};

// A container with two children, so that its layout has work left to do.
CControlUI* MakeContainer() {
  auto* box = new Tombstoned<CVerticalLayoutUI>();
  box->AddItem(new CLabelUI());
  box->AddItem(new CLabelUI());
  return box;
}

CControlUI* MakeEdit() { return new Tombstoned<CEditUI>(); }

// A list with two rows.
CControlUI* MakeList() {
  auto* list = new Tombstoned<CListUI>();
  auto* first = new CListLabelElementUI();
  first->SetText(L"一");
  auto* second = new CListLabelElementUI();
  second->SetText(L"二");
  list->AddItem(first);
  list->AddItem(second);
  return list;
}

TEST(SizeListenerDeletionTest, PlacementEndsWithTheListenerThatDeletedTheControl) {
  const struct {
    const char* what;
    std::function<CControlUI*()> make;
  } cases[] = {
      {"a container", MakeContainer},
      {"an edit", MakeEdit},
      {"a list", MakeList},
  };
  SkinnedTestWindow window(L"<Window><VerticalLayout name=\"page\" /></Window>");
  ASSERT_TRUE(window.ok());
  auto* page = window.Find<CContainerUI>(L"page", L"Container");
  ASSERT_NE(page, nullptr);
  page->SetDelayedDestroy(false);  // removal deletes at once, inside the listener
  RemovingListener removing{page};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CControlUI* control = c.make();
    control->sizeListeners.AddDelegate(CDelegate<RemovingListener, RemovingListener>(&removing,
                                                                                     &RemovingListener::OnSized));
    ASSERT_TRUE(page->AddItem(control));
    TombstoneLog::Reset();
    control->SetPos(CUIRect(10, 10, 200, 120));
    EXPECT_EQ(TombstoneLog::Buried(), 1) << "the listener did not delete the control";
    EXPECT_EQ(TombstoneLog::Touches(), 0) << "the deleted control was touched after its listener";
    window.driver().PumpFor(30);
    EXPECT_EQ(TombstoneLog::Touches(), 0);
  }
}

}  // namespace
