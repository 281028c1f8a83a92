#pragma once
// The reading of a batch of files into line lists, as fast as this machine allows: the files
// are read into large blocks of memory that the system can back with huge pages, and the
// larger ones are split on a second thread while the next are read.

#include <string>
#include <vector>

#include "core/text/string_list.h"

namespace tarnex {

// Reads files[k] into lists[k] for every k (lists has as many lists as there are files). The
// files are read one after another on this thread, so the file operations keep their order.
// EFOpenError for a file that cannot be read; lists is then partly filled.
void ReadAndSplit(const std::vector<std::string>& files, std::vector<TStringList>& lists);

}  // namespace tarnex
