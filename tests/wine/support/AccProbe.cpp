// An MSAA client for the Wine tests: asks the program's main window for the accessible object
// of its client area (which sends the window WM_GETOBJECT) and prints the object's name and
// role, one per line, UTF-8. Status 0 when it got an object, 1 when not, 2 without the window.
#include <windows.h>

#include <initguid.h>  // defines oleacc's GUIDs here: the import library has only functions

#include <oleacc.h>

#include <cstdio>
#include <string>

int wmain() {
  HWND window = FindWindowW(L"PlatonicForm", L"Платоновы тела");
  if (window == nullptr) {
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object))) ||
      object == nullptr) {
    return 1;
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::string utf8;
  if (SUCCEEDED(object->get_accName(self, &name)) && name != nullptr) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(length > 0 ? length - 1 : 0));
    WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8.data(), length, nullptr, nullptr);
    SysFreeString(name);
  }
  VARIANT role;
  VariantInit(&role);
  object->get_accRole(self, &role);
  std::printf("%s\n%ld\n", utf8.c_str(), role.vt == VT_I4 ? role.lVal : -1L);
  object->Release();
  CoUninitialize();
  return 0;
}
