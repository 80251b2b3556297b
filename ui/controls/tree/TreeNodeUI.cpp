/*
 * Builds one row of a tree as a list element: a horizontal row holding an indent line, a folder
 * button, a check box and the text button, plus an array of child nodes. The view shows every node
 * as a flat list item. A node added under another is therefore put into this array and also placed
 * in the view right after its parent's whole branch. Its indent is 16 pixels wider than its
 * parent's. A node outside a view keeps its children only in the array and deletes them when
 * destroyed. Text colours kept here are applied to the text button on selection and on mouse enter
 * and leave.
 */
#include "ui/controls/tree/TreeNodeUI.h"

#include "ui/control/portable/AttributeText.h"
#include "ui/controls/OptionUI.h"
#include "ui/controls/LabelUI.h"
#include "ui/controls/tree/TreeViewUI.h"
#include "ui/layout/HorizontalLayoutUI.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// Yields null both for a null control and for one whose GetInterface does not answer "TreeNode".
CTreeNodeUI* AsNode(CControlUI* control) {
  return control != nullptr ? static_cast<CTreeNodeUI*>(control->GetInterface(UI_TEXT("TreeNode"))) : nullptr;
}


}  // namespace

CTreeNodeUI::CTreeNodeUI(CTreeNodeUI* parent) {
  m_cxyFixed = CUISize(250, 18);
  m_pRow = new CHorizontalLayoutUI();
  m_pFolderButton = new CCheckBoxUI();
  m_pDotLine = new CLabelUI();
  m_pCheckBox = new CCheckBoxUI();
  m_pItemButton = new COptionUI();

  // The folder button and the check box are square, as wide as the row is high: 18 with the
  // default size.
  m_pFolderButton->SetFixedWidth(m_cxyFixed.cy);
  // The indent line starts 2 wide and hidden for a top-level node. Each level below adds 16,
  // giving 2, 18, 34 and so on.
  m_pDotLine->SetFixedWidth(2);
  m_pDotLine->SetVisible(false);
  m_pCheckBox->SetFixedWidth(m_cxyFixed.cy);
  m_pCheckBox->SetVisible(false);
  m_pItemButton->SetAttribute(UI_TEXT("align"), UI_TEXT("left"));
  // The text button takes no mouse input; the node's own HandleEvent does the hover colouring.
  m_pItemButton->SetMouseEnabled(false);

  // The row is built for every node: a node made without a parent node (by
  // the skin builder, or for the top level) needs it just the same.
  if (parent != nullptr && UITextEquals(parent->GetClassName(), UI_TEXT("TreeNode"))) {
    // A child made with its parent inherits the parent's indent visibility and its width plus 16;
    // PrepareChild sets the same again when the child is attached.
    m_pDotLine->SetVisible(parent->GetDotLine()->IsVisible());
    m_pDotLine->SetFixedWidth(parent->GetDotLine()->GetFixedWidth() + 16);
    m_pParentNode = parent;
  }
  m_pRow->AddItem(m_pDotLine);
  m_pRow->AddItem(m_pFolderButton);
  m_pRow->AddItem(m_pCheckBox);
  m_pRow->AddItem(m_pItemButton);
  // Straight into the element's own children: this node's AddItemAt, which
  // the container's AddItem reaches, takes only child nodes.
  CListContainerElementUI::AddItemAt(m_pRow, 0);
}

// Children are deleted only when no view holds this node. Inside a view each child is a list item
// of its own, and the view removes it through RemoveDescendants.
CTreeNodeUI::~CTreeNodeUI() {
  // Outside a view nobody else holds the child nodes (a branch built but never
  // attached, or one removed with "keep" and then deleted).
  if (m_pTreeView == nullptr) {
    for (int i = 0; i < m_aChildNodes.GetSize(); ++i) {
      CTreeNodeUI* child = GetChildNode(i);
      if (child != nullptr) child->Delete();
    }
  }
}

const UIChar* CTreeNodeUI::GetClassName() const { return UI_TEXT("TreeNode"); }

// Answering "TreeNode" with this object is what AsNode relies on; every other name goes to the
// list element.
void* CTreeNodeUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("TreeNode"))) return this;
  return CListContainerElementUI::GetInterface(name);
}

// --- Child nodes ---

bool CTreeNodeUI::AddItem(CControlUI* control) {
  if (control == nullptr) return false;
  // The test is on the class name, so a control that only answers the "TreeNode" interface under
  // another class name goes onto the row.
  if (UITextEquals(control->GetClassName(), UI_TEXT("TreeNode"))) return AppendChildNode(AsNode(control));
  // Anything else a skin puts into a node belongs on its row, after the text.
  return m_pRow->AddItem(control);
}

bool CTreeNodeUI::AddItemAt(CControlUI* control, int index) {
  CTreeNodeUI* node = AsNode(control);
  if (node == nullptr) return false;
  // An index where GetChildNode finds no node appends. For example, with three children, index 3
  // finds none and the node becomes the fourth.
  if (index < 0 || GetChildNode(index) == nullptr) return AppendChildNode(node);
  return InsertChildNode(node, index);
}

bool CTreeNodeUI::AppendChildNode(CTreeNodeUI* node) {
  // The index passed is the current child count, which InsertChildNode reads as "after this node's
  // whole branch".
  if (node == nullptr || !UITextEquals(node->GetClassName(), UI_TEXT("TreeNode"))) return false;
  return InsertChildNode(node, m_aChildNodes.GetSize());
}

bool CTreeNodeUI::InsertChildNode(CTreeNodeUI* node, int index) {
  // Indent, parent link, group and view are set on the node before it is placed anywhere.
  PrepareChild(node);
  if (m_pTreeView != nullptr) {
    bool placed = false;
    if (index < m_aChildNodes.GetSize()) {
      // Before the child that was at the index, in the view as in the array.
      placed = m_pTreeView->InsertNodeBefore(node, GetChildNode(index));
    } else {
      // After the whole branch of this node, not merely after its last child.
      CTreeNodeUI* last = this;
      // Example: this node sits at view index 4 with child B (two leaves) and child C (no
      // children). That occupies 4 to 8, LastDescendant is C at 8, and the new node goes in at 9.
      if (!m_aChildNodes.IsEmpty() && GetChildNode(m_aChildNodes.GetSize() - 1) != nullptr) {
        last = GetChildNode(m_aChildNodes.GetSize() - 1)->LastDescendant();
      }
      const int at = last->IndexInView();
      // A negative index from IndexInView fails the insertion without touching the view.
      placed = at >= 0 && m_pTreeView->InsertNodeAt(node, at + 1) >= 0;
    }
    if (!placed) return false;
  }
  // A child of a collapsed or hidden node stays hidden.
  node->SetVisible(!m_pFolderButton->IsSelected() && (m_pTreeView == nullptr || IsVisible()));
  // The array insert comes last, so the placement above still sees the old children when picking
  // the anchor or the last descendant.
  return m_aChildNodes.InsertAt(index, node);
}

// Only unlinks the node from this array; its parent link, view and visibility stay as they were.
bool CTreeNodeUI::RemoveChildNode(CTreeNodeUI* node) {
  const int index = m_aChildNodes.Find(node);
  if (index < 0) return false;
  m_aChildNodes.Remove(index);
  return true;
}

void CTreeNodeUI::PrepareChild(CTreeNodeUI* node) {
  // The child's indent line is shown and set 16 wider than this node's: a parent at 18 gives its
  // child 34.
  node->GetDotLine()->SetVisible(true);
  node->GetDotLine()->SetFixedWidth(m_pDotLine->GetFixedWidth() + 16);
  node->SetParentNode(this);
  // The text button's group is copied only when this node has one; otherwise the child keeps its
  // own.
  if (!m_pItemButton->GetGroup().IsEmpty()) node->GetItemButton()->SetGroup(m_pItemButton->GetGroup().GetText());
  node->SetTreeView(m_pTreeView);
}

// Returns the deepest last node of this branch by following the last non-null child down each
// level; a node with no children returns itself.
CTreeNodeUI* CTreeNodeUI::LastDescendant() {
  CTreeNodeUI* last = this;
  for (int i = 0; i < m_aChildNodes.GetSize(); ++i) {
    CTreeNodeUI* child = GetChildNode(i);
    if (child == nullptr) continue;
    last = child->HasChildNodes() ? child->LastDescendant() : child;
  }
  return last;
}

// Gives the position in the view's flat list, or -1 when the node has no view.
int CTreeNodeUI::IndexInView() const {
  if (m_pTreeView == nullptr) return -1;
  return m_pTreeView->GetItemIndex(const_cast<CTreeNodeUI*>(this));
}

// --- Selection, events, attributes ---

bool CTreeNodeUI::Select(bool select, bool takeFocus) {
  // After the base element has updated m_bSelected, the text button takes the selected or the
  // normal colour to match.
  const bool result = CListContainerElementUI::Select(select, takeFocus);
  m_pItemButton->SetTextColor(m_bSelected ? m_dwSelItemTextColor : m_dwItemTextColor);
  return result;
}

void CTreeNodeUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;  // to the owner list
  CListContainerElementUI::HandleEvent(event);
  if (event.Type == kUIEventDoubleClick && IsEnabled()) {
    // The view listens for "itemdbclick" on each node it holds and toggles that node's folder
    // button.
    if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("itemdbclick"));
    Invalidate();
  } else if (event.Type == kUIEventMouseEnter) {
    if (!IsEnabled()) {
      m_pItemButton->SetTextColor(m_pItemButton->GetDisabledTextColor());
    } else if (m_bSelected && m_dwSelItemHotTextColor != 0) {
      m_pItemButton->SetTextColor(m_dwSelItemHotTextColor);
    } else {
      m_pItemButton->SetTextColor(m_dwItemHotTextColor);
    }
  } else if (event.Type == kUIEventMouseLeave) {
    if (!IsEnabled()) {
      m_pItemButton->SetTextColor(m_pItemButton->GetDisabledTextColor());
    } else if (m_bSelected) {
      // With a zero selected colour, the text keeps whatever colour it has when the mouse leaves.
      if (m_dwSelItemTextColor != 0) m_pItemButton->SetTextColor(m_dwSelItemTextColor);
    } else {
      m_pItemButton->SetTextColor(m_dwItemTextColor);
    }
  }
}

// Maps a skin attribute name to one of the four colour slots, for both the node's and the view's
// SetAttribute. An unknown name returns false and leaves which unchanged.
bool CTreeNodeUI::TextColorAttribute(const UIChar* name, TextColor& which) {
  static const struct {
    const UIChar* name;
    TextColor which;
  } kAttributes[] = {{UI_TEXT("itemtextcolor"), kItemText},
                     {UI_TEXT("itemhottextcolor"), kItemHotText},
                     {UI_TEXT("selitemtextcolor"), kSelItemText},
                     {UI_TEXT("selitemhottextcolor"), kSelItemHotText}};
  for (const auto& attribute : kAttributes) {
    if (UITextEquals(name, attribute.name)) {
      which = attribute.which;
      return true;
    }
  }
  return false;
}

void CTreeNodeUI::SetTextColor(TextColor which, DWORD color) {
  switch (which) {
    case kItemText: SetItemTextColor(color); break;
    case kItemHotText: SetItemHotTextColor(color); break;
    case kSelItemText: SetSelItemTextColor(color); break;
    case kSelItemHotText: SetSelItemHotTextColor(color); break;
  }
}

// Only the normal colour reaches the text button at once; the other three are stored for Select
// and HandleEvent to apply.
void CTreeNodeUI::SetItemTextColor(DWORD color) {
  m_dwItemTextColor = color;
  m_pItemButton->SetTextColor(color);
}

void CTreeNodeUI::SetItemHotTextColor(DWORD color) {
  m_dwItemHotTextColor = color;
  Invalidate();
}

void CTreeNodeUI::SetSelItemTextColor(DWORD color) {
  m_dwSelItemTextColor = color;
  Invalidate();
}

void CTreeNodeUI::SetSelItemHotTextColor(DWORD color) {
  m_dwSelItemHotTextColor = color;
  Invalidate();
}

// Colour names are checked first, "text" sets the text button's label, and each *attr name applies
// a whole attribute list to one part of the row. Anything else goes to the list element.
void CTreeNodeUI::SetAttribute(const UIChar* name, const UIChar* value) {
  TextColor color = kItemText;
  if (TextColorAttribute(name, color)) {
    SetTextColor(color, ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("text"))) {
    m_pItemButton->SetText(value);
  } else if (UITextEquals(name, UI_TEXT("horizattr"))) {
    m_pRow->ApplyAttributeList(value);
  } else if (UITextEquals(name, UI_TEXT("dotlineattr"))) {
    m_pDotLine->ApplyAttributeList(value);
  } else if (UITextEquals(name, UI_TEXT("folderattr"))) {
    m_pFolderButton->ApplyAttributeList(value);
  } else if (UITextEquals(name, UI_TEXT("checkboxattr"))) {
    m_pCheckBox->ApplyAttributeList(value);
  } else if (UITextEquals(name, UI_TEXT("itemattr"))) {
    m_pItemButton->ApplyAttributeList(value);
  } else {
    CListContainerElementUI::SetAttribute(name, value);
  }
}

}  // namespace Trellis
