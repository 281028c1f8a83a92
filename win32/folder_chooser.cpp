/*
 * Runs the shell's ANSI folder browser: the shell allocator and each block it hands out are held
 * by small RAII wrappers, so every return path releases them. BrowseCallback receives the incoming
 * folder through lParam, preselects it at opening and echoes each selection's path into the status
 * line. After the browser returns, the item list is turned into a path in shell-allocated memory
 * and copied into folder.
 */
#include "win32/folder_chooser.h"

#include <shlobj.h>

#include "core/text/texts.h"
#include "core/text/texts.h"

namespace tarnex::win32 {
namespace {

// The shell's allocator, released on every way out.
class ShellAllocator {
 public:
  ShellAllocator() {
    // A failed SHGetMalloc leaves the pointer null, which operator bool reports so the caller
    // stops before using it.
    if (FAILED(SHGetMalloc(&malloc_))) malloc_ = nullptr;
  }
  ~ShellAllocator() {
    if (malloc_ != nullptr) malloc_->Release();
  }
  ShellAllocator(const ShellAllocator&) = delete;
  ShellAllocator& operator=(const ShellAllocator&) = delete;

  explicit operator bool() const { return malloc_ != nullptr; }
  IMalloc* get() const { return malloc_; }

 private:
  IMalloc* malloc_ = nullptr;
};

// A block of shell memory, freed with the allocator when it goes.
class ShellMemory {
 public:
  // The block may be null, as when the browser was cancelled; the destructor then frees nothing.
  ShellMemory(IMalloc* malloc, void* block) : malloc_(malloc), block_(block) {}
  ~ShellMemory() {
    if (block_ != nullptr) malloc_->Free(block_);
  }
  ShellMemory(const ShellMemory&) = delete;
  ShellMemory& operator=(const ShellMemory&) = delete;

  void* get() const { return block_; }

 private:
  IMalloc* malloc_;
  void* block_;
};

// The buffer SHGetPathFromIDListA fills must hold MAX_PATH characters, which is 260.
constexpr SIZE_T kPathBytes = 260;

}  // namespace

bool SelectOutputFolder(std::string& folder, const SystemText& prompt) {
  const ShellAllocator allocator;
  if (!allocator) return false;

  char displayName[MAX_PATH + 1] = {};
  BROWSEINFOA info{};
  info.hwndOwner = GetForegroundWindow();
  info.pidlRoot = nullptr;
  info.pszDisplayName = displayName;
  // The A variant takes narrow text, so the prompt's cp932 form is passed.
  info.lpszTitle = prompt.cp932.data();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  info.lpfn = BrowseCallback;
  // The folder string's buffer goes to the callback as data; folder is not changed until the
  // browser has returned, so the pointer stays valid while it is open.
  info.lParam = reinterpret_cast<LPARAM>(folder.c_str());
  info.iImage = 0;
  const ShellMemory item(allocator.get(), SHBrowseForFolderA(&info));
  if (item.get() == nullptr) return false;

  const ShellMemory path(allocator.get(), allocator.get()->Alloc(kPathBytes));
  if (path.get() == nullptr) return false;
  char* text = static_cast<char*>(path.get());
  // text starts empty so folder never receives uninitialised bytes if SHGetPathFromIDListA writes
  // nothing.
  text[0] = '\0';
  SHGetPathFromIDListA(static_cast<PCIDLIST_ABSOLUTE>(item.get()), text);
  folder = text;
  return true;
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  switch (message) {
    case BFFM_INITIALIZED:
      // wParam 1 says data is a path string rather than an item list, so the browser opens on the
      // incoming folder.
      SendMessageA(window, BFFM_SETSELECTIONA, 1, data);
      break;
    case BFFM_SELCHANGED: {
      char path[MAX_PATH + 1] = {};
      // An item with no file-system path shows an empty status line instead of the previous path.
      if (!SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path)) path[0] = '\0';
      SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace tarnex::win32
