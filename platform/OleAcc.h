// What assistive technologies are told about a window beyond what the toolkit knows of it: the
// role, name and description of its client area, under the names of the classic dynamic
// annotation calls. The toolkit layer tells a listening screen reader of each change and does
// no work at all while none listens.
#pragma once

#include "WinApi.h"

#include <cstdint>

#ifndef _WIN32
using LONG = std::int32_t;

constexpr LONG OBJID_CLIENT = -4;
constexpr LONG CHILDID_SELF = 0;
#endif
// On Windows LONG, OBJID_CLIENT and CHILDID_SELF come from windows.h. The program's sources
// never include oleacc.h, whose MSAAPROPID is a GUID and whose calls are COM methods:
// platform/win32 translates.

constexpr LONG ROLE_SYSTEM_GRAPHIC = 0x28;

enum MSAAPROPID : std::uint8_t { PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, PROPID_ACC_ROLE };

// PROPID_ACC_ROLE with a ROLE_SYSTEM_* value (a plain LONG where the classic call takes a
// VARIANT). Only the client area of a form (OBJID_CLIENT, CHILDID_SELF) can be annotated.
BOOL SetHwndProp(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, LONG value);
// PROPID_ACC_NAME or PROPID_ACC_DESCRIPTION, UTF-8.
BOOL SetHwndPropStr(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, const char* str);
