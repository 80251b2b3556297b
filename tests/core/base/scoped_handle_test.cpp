/*
 * Checks each resource guard against the real object it owns. Kernel handles are probed with
 * GetHandleInformation and GDI objects with GetObjectType, which returns zero once the object is
 * deleted. Icons and registry keys are probed by their own calls failing. COM lifetimes are
 * followed through a reference-counting IUnknown and through an allocator spy that counts frees of
 * one block. Beyond the end of a scope, the tests check move, Release, Reset and Receive. These
 * either hand ownership over or close what is held before taking something new.
 */
#include "core/base/ScopedHandle.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shtypes.h>

#include <utility>

// Each guard is checked against the real object it owns: after the scope the
// system must say the object is gone, so a guard that stores nothing (or
// closes nothing) fails here.

namespace {

// This succeeds only for a handle open in this process; once the handle is closed, the call fails.
bool IsOpenKernelHandle(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

// An unnamed manual-reset event, created unsignalled; here it serves only as a kernel handle to
// close.
HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

// An IUnknown that counts its references, for the COM pointer.
class CountedObject : public IUnknown {
 public:
  // No interface is ever handed out; only AddRef and Release are exercised.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  // The object lives on the stack and Release never deletes it, so the count can still be read
  // after every reference is gone.
  ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
  ULONG references() const { return m_references; }

 private:
  // The count starts at one for the test's own reference, so it falls back to one once the guard's
  // reference is released.
  ULONG m_references = 1;
};

}  // namespace

TEST(OwnedHandle, ClosesAtTheEndOfItsScope) {
  HANDLE event = NewEvent();
  ASSERT_NE(event, nullptr);
  {
    OwnedHandle owned(event);
    EXPECT_EQ(owned.Get(), event);
    EXPECT_TRUE(owned);
    EXPECT_TRUE(IsOpenKernelHandle(event));
  }
  EXPECT_FALSE(IsOpenKernelHandle(event));
}

TEST(OwnedHandle, MoveHandsOverAndAssignmentClosesTheOldHandle) {
  HANDLE first = NewEvent();
  HANDLE second = NewEvent();
  {
    OwnedHandle a(first);
    OwnedHandle b(second);
    OwnedHandle c(std::move(a));
    // A guard that has been moved from holds nothing and tests false.
    EXPECT_FALSE(a);
    EXPECT_EQ(c.Get(), first);
    c = std::move(b);  // closes `first`, takes `second`
    EXPECT_FALSE(IsOpenKernelHandle(first));
    EXPECT_TRUE(IsOpenKernelHandle(second));
    EXPECT_EQ(c.Get(), second);
    EXPECT_FALSE(b);
  }
  EXPECT_FALSE(IsOpenKernelHandle(second));
}

TEST(OwnedHandle, ReleaseGivesUpAndResetReceiveClose) {
  HANDLE kept = NewEvent();
  {
    OwnedHandle owned(kept);
    // Release returns the handle without closing it, so the handle is still open after the scope.
    EXPECT_EQ(owned.Release(), kept);
    EXPECT_FALSE(owned);
  }
  EXPECT_TRUE(IsOpenKernelHandle(kept));

  HANDLE replaced = NewEvent();
  OwnedHandle owned(kept);
  // Reset closes the held handle before taking the new one.
  owned.Reset(replaced);
  EXPECT_FALSE(IsOpenKernelHandle(kept));
  // Receive closes what is held and hands out the slot for an out parameter
  // (checked before the new handle exists, which may reuse the old value).
  HANDLE* slot = owned.Receive();
  EXPECT_FALSE(IsOpenKernelHandle(replaced));
  // Duplicating the current-process pseudo handle writes a real process handle into the slot. The
  // guard then closes that handle when the test ends.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), slot, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_TRUE(IsOpenKernelHandle(owned.Get()));
  // Both "no handle" values count as empty and are never closed.
  EXPECT_FALSE(OwnedHandle(INVALID_HANDLE_VALUE));
}

TEST(OwnedGdiObjects, EachAliasDeletesItsObject) {
  LOGFONTW font{};
  font.lfHeight = 12;
  HFONT fontHandle = CreateFontIndirectW(&font);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  HRGN region = CreateRectRgn(0, 0, 4, 4);
  HDC memory = CreateCompatibleDC(nullptr);
  {
    OwnedFont ownedFont(fontHandle);
    OwnedBrush ownedBrush(brush);
    OwnedPen ownedPen(pen);
    OwnedBitmap ownedBitmap(bitmap);
    OwnedRegion ownedRegion(region);
    OwnedMemoryDC ownedMemory(memory);
    EXPECT_EQ(GetObjectType(ownedFont.Get()), static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(GetObjectType(ownedBrush.Get()), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetObjectType(ownedPen.Get()), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetObjectType(ownedBitmap.Get()), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(GetObjectType(ownedRegion.Get()), static_cast<DWORD>(OBJ_REGION));
    EXPECT_EQ(GetObjectType(ownedMemory.Get()), static_cast<DWORD>(OBJ_MEMDC));
  }
  // Each of these objects must report type zero, which shows its own guard deleted it.
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(fontHandle), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(pen),
                         static_cast<HGDIOBJ>(bitmap), static_cast<HGDIOBJ>(region), static_cast<HGDIOBJ>(memory)}) {
    EXPECT_EQ(GetObjectType(object), 0u) << object;
  }
}

TEST(OwnedIcon, DestroysItsIcon) {
  // A 32 by 32 one-bit mask takes 4 bytes per row, so 32 * 4 bytes in all.
  const BYTE andMask[32 * 4] = {};
  const BYTE xorMask[32 * 4] = {};
  HICON icon = CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask, xorMask);
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  {
    OwnedIcon owned(icon);
    // GetIconInfo makes bitmaps that the caller must delete. They are deleted here, so only the
    // icon itself is left for the guard to destroy.
    ASSERT_TRUE(GetIconInfo(owned.Get(), &info));
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
  }
  EXPECT_FALSE(GetIconInfo(icon, &info));
}

TEST(OwnedRegistryKey, ClosesItsKey) {
  HKEY key = nullptr;
  // The key is opened read-only, with only enough access to query its information.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  DWORD subKeys = 0;
  {
    OwnedRegistryKey owned(key);
    EXPECT_EQ(RegQueryInfoKeyW(owned.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
  }
  // Once the guard has closed the key, the same value is refused as an invalid handle.
  EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_INVALID_HANDLE);
}

TEST(OwnedFindHandle, HoldsTheSearchItWasGiven) {
  WIN32_FIND_DATAW found{};
  wchar_t folder[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryW(folder, MAX_PATH), 0u);
  // The pattern matches every entry of the Windows directory. FindNextFileW below succeeds only if
  // the search found more than one entry.
  OwnedFindHandle search(FindFirstFileW((std::wstring(folder) + L"\\*").c_str(), &found));
  ASSERT_TRUE(search);
  EXPECT_TRUE(FindNextFileW(search.Get(), &found));
  // The empty search is INVALID_HANDLE_VALUE, which is never closed.
  EXPECT_FALSE(OwnedFindHandle());
  EXPECT_EQ(OwnedFindHandle().Get(), INVALID_HANDLE_VALUE);
}

TEST(SelectObjectScope, PutsThePreviousObjectBack) {
  OwnedMemoryDC dc(CreateCompatibleDC(nullptr));
  OwnedBrush brush(CreateSolidBrush(RGB(9, 8, 7)));
  // A fresh memory DC already has a brush selected, and this records it.
  const HGDIOBJ before = GetCurrentObject(dc.Get(), OBJ_BRUSH);
  {
    SelectObjectScope selected(dc.Get(), brush.Get());
    EXPECT_EQ(selected.previous(), before);
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), brush.Get());
  }
  // The end of the scope selects the previous brush back into the DC.
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), before);
  // The scope does not own what it selected.
  EXPECT_EQ(GetObjectType(brush.Get()), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(ComPtr, ReleasesItsOneReference) {
  CountedObject object;
  // The guard adopts this reference without adding its own. The count stays at 2 through
  // construction and the move, then falls to 1 when the one remaining guard ends.
  object.AddRef();  // the reference the pointer adopts
  {
    ComPtr<CountedObject> pointer(&object);
    EXPECT_EQ(pointer.Get(), &object);
    ComPtr<CountedObject> moved(std::move(pointer));
    EXPECT_FALSE(pointer);
    EXPECT_EQ(object.references(), 2u);
  }
  EXPECT_EQ(object.references(), 1u);

  object.AddRef();
  ComPtr<CountedObject> released(&object);
  // Release hands out the reference without releasing it, so the count stays at 2 and the test
  // balances it at the end.
  EXPECT_EQ(released.Release(), &object);
  EXPECT_FALSE(released);
  EXPECT_EQ(object.references(), 2u);
  object.Release();
}

TEST(OwnedBstr, HoldsItsString) {
  OwnedBstr text(SysAllocString(L"ROOT"));
  ASSERT_TRUE(text);
  EXPECT_EQ(SysStringLen(text.Get()), 4u);
  BSTR given = text.Release();
  EXPECT_FALSE(text);
  SysFreeString(given);
}

namespace {

// Watches the task allocator's frees for one block.
class FreeWatch : public IMallocSpy {
 public:
  // This is the one block whose frees are counted; while it is null, no free matches.
  void* watched = nullptr;
  int freed = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IMallocSpy) {
      *out = static_cast<IMallocSpy*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The spy lives on the test's stack, so these return fixed counts and nothing is ever deleted.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override { return size; }
  void* STDMETHODCALLTYPE PostAlloc(void* actual) override { return actual; }
  // Every free through the task allocator passes here while the spy is registered. Only the
  // watched block is counted, and the request is passed on unchanged so the free still happens.
  void* STDMETHODCALLTYPE PreFree(void* request, BOOL) override {
    if (request != nullptr && request == watched) ++freed;
    return request;
  }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  // Reallocation passes through unchanged, with the same block and size.
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL) override {
    *newRequest = request;
    return size;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override { return actual; }
  void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T size, BOOL) override { return size; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}
};

}  // namespace

// A shell item list handed to the caller goes back to the task allocator
// once, when its owner goes out of scope; a released block is the caller's.
TEST(OwnedCoTaskMemory, FreesItsBlockOnce) {
  FreeWatch watch;
  // Once registered, the spy sees task-allocator calls until it is revoked.
  ASSERT_EQ(CoRegisterMallocSpy(&watch), S_OK);
  {
    // The 16 bytes are never read as an item list; the block only has to be freed.
    OwnedCoTaskMemory<ITEMIDLIST> list(static_cast<ITEMIDLIST*>(CoTaskMemAlloc(16)));
    ASSERT_TRUE(list);
    watch.watched = list.Get();
    OwnedCoTaskMemory<ITEMIDLIST> moved(std::move(list));
    EXPECT_FALSE(list);
    EXPECT_EQ(watch.freed, 0);
  }
  EXPECT_EQ(watch.freed, 1);

  OwnedCoTaskMemory<ITEMIDLIST> kept(static_cast<ITEMIDLIST*>(CoTaskMemAlloc(16)));
  watch.watched = kept.Get();
  watch.freed = 0;
  ITEMIDLIST* given = kept.Release();
  // After Release the guard holds nothing, so Reset frees nothing.
  kept.Reset();
  EXPECT_EQ(watch.freed, 0);
  CoTaskMemFree(given);
  EXPECT_EQ(watch.freed, 1);
  // Revoking the spy before watch goes out of scope keeps the allocator from calling a destroyed
  // spy. By this point, both blocks allocated while it was registered have been freed.
  EXPECT_EQ(CoRevokeMallocSpy(), S_OK);
}
