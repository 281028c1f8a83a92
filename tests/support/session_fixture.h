#pragma once
// A session driven through scripted user-interface operations, with a folder for sources and
// one for reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/session.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace tarnex::test {

class SessionFixture : public ::testing::Test {
 protected:
  // The chooser picks files, and the load runs.
  void Load(std::vector<std::string> files) {
    ui.picks.push_back(std::move(files));
    session.LoadSourceFiles();
  }
  // The folder chooser confirms folder, and the export runs.
  ExportOutcome ExportTo(const std::string& folder) {
    ui.folders.push_back(folder);
    return session.ExportXstrReports();
  }

  TempDir sources;
  TempDir out;
  ScriptedUi ui;
  Session session{ui};
};

}  // namespace tarnex::test
