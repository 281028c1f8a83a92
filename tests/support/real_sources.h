#pragma once
// The folder of real sources that TARNEX_REALDATA names, for the tests that run over it.

#include <optional>
#include <string>
#include <vector>

namespace tarnex::test {

// Every file below that folder except its MANIFEST.tsv, sorted; nullopt when no folder is given.
std::optional<std::vector<std::string>> RealSources();

}  // namespace tarnex::test
