/*
 * A container that builds its one subtree from the skin document named by its "xmlfile" attribute
 * when it is initialised. The build uses a fresh skin builder with the control's manager, and no
 * callback or parent.
 */
#include "ui/layout/ChildLayoutUI.h"

#include "ui/window/SkinBuilder.h"

namespace Trellis {

CChildLayoutUI::CChildLayoutUI() = default;

const UIChar* CChildLayoutUI::GetClassName() const { return UI_TEXT("ChildLayout"); }

void* CChildLayoutUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("ChildLayout"))) return static_cast<CChildLayoutUI*>(this);
  return CControlUI::GetInterface(name);
}

void CChildLayoutUI::Init() {
  // With no file set, any earlier content is kept as it is.
  if (m_pstrXMLFile.IsEmpty()) return;
  CSkinBuilder builder;
  CControlUI* content =
      builder.CreateFromSource(UIResourceRef(m_pstrXMLFile.GetText()), nullptr, nullptr, m_pManager, nullptr);
  // The file's tree replaces what an earlier Init built, so initialising
  // twice still leaves one subtree.
  RemoveAllItems();
  // A subtree the container refuses is deleted. A failed build leaves the container empty.
  if (content != nullptr && !AddItem(content)) content->Delete();
}

void CChildLayoutUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("xmlfile"))) {
    SetChildLayoutXML(value);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

}  // namespace Trellis
