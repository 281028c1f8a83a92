#pragma once
// What the window remembers between runs, under HKEY_CURRENT_USER\Software\TARNEX: whether
// the sources are UTF-8, and whether the translations are PO catalogs.

namespace tarnex::win32 {

// False when nothing was remembered yet.
bool ReadUtf8Setting();
// Remembers the choice; a registry that cannot be written is no error (the choice then holds
// for the run).
void WriteUtf8Setting(bool on);
// The same for the PO item.
bool ReadPoSetting();
void WritePoSetting(bool on);

}  // namespace tarnex::win32
