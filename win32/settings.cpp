#include "win32/settings.h"

#include <windows.h>

namespace tarnex::win32 {
namespace {

constexpr const char* kKey = "Software\\TARNEX";
constexpr const char* kUtf8 = "Utf8";

}  // namespace

bool ReadUtf8Setting() {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, kKey, kUtf8, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  return value != 0;
}

void WriteUtf8Setting(bool on) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  const DWORD value = on ? 1 : 0;
  RegSetValueExA(key, kUtf8, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

}  // namespace tarnex::win32
