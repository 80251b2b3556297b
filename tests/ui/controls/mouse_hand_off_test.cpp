// Mouse events reaching a control whose mouse input is disabled: each kind of
// control hands them where it belongs (its parent, a list item's owner list,
// a scroll bar's owner container) and does nothing with them itself; other
// events stay with the control.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui/control/ContainerUI.h"
#include "ui/control/ScrollBarUI.h"
#include "ui/controls/SliderUI.h"
#include "ui/controls/combo/ComboUI.h"
#include "ui/controls/list/ListContainerElementUI.h"
#include "ui/controls/list/ListHeaderItemUI.h"
#include "ui/controls/list/ListLabelElementUI.h"
#include "ui/controls/list/ListTextElementUI.h"
#include "ui/controls/list/ListUI.h"

using namespace Trellis;

namespace {

// A parent (or a scroll bar's owner) that records the events it is handed.
class RecordingContainer : public CContainerUI {
 public:
  void HandleEvent(UIEvent& event) override { handed.push_back(event.Type); }
  std::vector<int> handed;
};

// A list owner that records the item events it is handed.
class RecordingOwner : public CControlUI, public IListOwnerUI {
 public:
  void* GetInterface(const UIChar* name) override {
    if (UITextEquals(name, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    return CControlUI::GetInterface(name);
  }
  UIListInfo* GetListInfo() override { return &info; }
  int GetCurSel() const override { return -1; }
  bool SelectItem(int, bool, bool) override { return false; }
  void HandleItemEvent(UIEvent& event) override { handed.push_back(event.Type); }
  bool ExpandItem(int, bool) override { return false; }
  int GetExpandedItem() const override { return -1; }

  UIListInfo info;
  std::vector<int> handed;
};

enum class Receiver { kParent, kOwner };

void Send(CControlUI& control, int type) {
  UIEvent event;
  event.Type = type;
  event.pSender = &control;
  control.HandleEvent(event);
}

TEST(MouseHandOffTest, EachControlHandsMouseEventsWhereTheyBelongWhileItsMouseIsDisabled) {
  struct Case {
    const char* label;
    std::function<CControlUI*()> make;
    bool withOwner;
    Receiver receiver;
  } cases[] = {
      {"control", [] { return new CControlUI; }, false, Receiver::kParent},
      {"container", [] { return new CContainerUI; }, false, Receiver::kParent},
      {"list", [] { return new CListUI; }, false, Receiver::kParent},
      {"combo", [] { return new CComboUI; }, false, Receiver::kParent},
      {"slider", [] { return new CSliderUI; }, false, Receiver::kParent},
      {"header item", [] { return new CListHeaderItemUI; }, false, Receiver::kParent},
      {"label item", [] { return new CListLabelElementUI; }, true, Receiver::kOwner},
      {"text item", [] { return new CListTextElementUI; }, true, Receiver::kOwner},
      {"container item", [] { return new CListContainerElementUI; }, true, Receiver::kOwner},
      // Without an owner an item's events go where any control's go.
      {"label item without owner", [] { return new CListLabelElementUI; }, false, Receiver::kParent},
      {"container item without owner", [] { return new CListContainerElementUI; }, false, Receiver::kParent},
  };
  for (const Case& c : cases) {
    RecordingContainer parent;
    RecordingOwner owner;
    CControlUI* control = c.make();
    parent.AddItem(control);
    if (c.withOwner) static_cast<IListItemUI*>(control->GetInterface(L"IListItem"))->SetOwner(&owner);
    control->SetMouseEnabled(false);
    for (int type : {kUIEventButtonDown, kUIEventButtonUp, kUIEventScrollWheel}) Send(*control, type);
    const std::vector<int> mouse = {kUIEventButtonDown, kUIEventButtonUp, kUIEventScrollWheel};
    EXPECT_EQ(parent.handed, c.receiver == Receiver::kParent ? mouse : std::vector<int>()) << c.label;
    EXPECT_EQ(owner.handed, c.receiver == Receiver::kOwner ? mouse : std::vector<int>()) << c.label;
  }
}

TEST(MouseHandOffTest, AScrollBarHandsMouseEventsToItsOwnerAndKeepsOtherEvents) {
  RecordingContainer parent;
  RecordingContainer owner;
  auto* bar = new CScrollBarUI;
  parent.AddItem(bar);
  bar->SetOwner(&owner);
  bar->SetMouseEnabled(false);
  Send(*bar, kUIEventButtonDown);
  Send(*bar, kUIEventSetFocus);  // not a mouse event: the bar's own (it ignores focus)
  EXPECT_EQ(owner.handed, std::vector<int>({kUIEventButtonDown}));
  EXPECT_TRUE(parent.handed.empty());
}

}  // namespace
