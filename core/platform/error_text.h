#pragma once
// The text a front end shows for an error that ended an operation, whatever its kind: the same
// in the terminal and in both windows.

#include <exception>
#include <string>

namespace tarnex {

// In the platform's display form. The core's errors (Exception) carry their message, the line
// list's (EStringListError) its index, which is filled into the display form of its text; a
// failed allocation is texts::OutOfMemory; a std::system_error (such as a thread that cannot
// start) and any other std::exception are a fixed text with what() in it; anything else is
// texts::UnknownError, and so is no error at all.
std::string ErrorText(std::exception_ptr error);

}  // namespace tarnex
