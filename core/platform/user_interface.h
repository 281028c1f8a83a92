#pragma once
// The user-interface operations through which the session reaches the user. Each front end
// (the window, the command line, a test) supplies its own. All of them are modal: each returns
// only when the user has answered.

#include <string>
#include <vector>

#include "core/text/texts.h"

namespace tarnex {

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // The source file chooser: empties files, lets the user pick one or more files, starting in
  // initialFolder when it is not empty. True with the full paths in files, or false with files
  // left empty.
  virtual bool ChooseSourceFiles(const std::string& initialFolder,
                                 std::vector<std::string>& files) = 0;

  // The output folder chooser, opened on folder. True with folder replaced by the chosen
  // folder's full path, or false with folder unchanged.
  virtual bool SelectOutputFolder(std::string& folder) = 0;

  // A folder chooser with its own prompt, for the write-back's two folders; otherwise as
  // SelectOutputFolder.
  virtual bool SelectFolder(const SystemText& prompt, std::string& folder) = 0;

  // A question with the answers Yes and No, Yes the default; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;

  // A message with an OK button. notes are further lines that belong to it (warnings about
  // single sources); a window shows them below the text, a terminal as warnings.
  virtual void Inform(const std::string& text, const std::vector<std::string>& notes) = 0;
};

// text with each note on a line of its own below it, as a message box shows them.
std::string JoinNotes(const std::string& text, const std::vector<std::string>& notes);

}  // namespace tarnex
