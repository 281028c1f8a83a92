/*
 * Keeps two on/off flags as DWORD values under one key of HKEY_CURRENT_USER: a missing, unreadable
 * or mistyped value reads as false, any nonzero value as true, and writing creates the key when
 * needed, stores 1 or 0 and drops any failure silently.
 */
#include "win32/settings.h"

#include <windows.h>

namespace tarnex::win32 {
namespace {

constexpr const char* kKey = "Software\\TARNEX";
constexpr const char* kUtf8 = "Utf8";
constexpr const char* kPo = "Po";

bool ReadFlag(const char* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  // RRF_RT_REG_DWORD makes a value of another type fail like a missing one, so it too reads as
  // false.
  if (RegGetValueA(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  return value != 0;
}

void WriteFlag(const char* name, bool on) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  const DWORD value = on ? 1 : 0;
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

}  // namespace

bool ReadUtf8Setting() { return ReadFlag(kUtf8); }
void WriteUtf8Setting(bool on) { WriteFlag(kUtf8, on); }
bool ReadPoSetting() { return ReadFlag(kPo); }
void WritePoSetting(bool on) { WriteFlag(kPo, on); }

}  // namespace tarnex::win32
