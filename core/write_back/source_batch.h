#pragma once
// The rules of every batch that writes its sources anew (the write-back of edited texts, the
// numbering of the statements): where each new source goes, what the batch refuses before it
// reads anything, the one overwrite question, and the files put in place all together or not
// at all. A batch writes each file beside its place first (PendingFile) and hands them all to
// PutInPlace once everything has passed.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/file_io.h"
#include "core/platform/user_interface.h"
#include "core/text/diagnostic.h"

namespace tarnex {

struct SourceBatch {
  std::vector<std::string> sources;  // full paths, at most 1001
  std::string outputFolder;          // receives each new NAME; unused in place
  bool inPlace = false;              // replace each source instead
  bool backup = true;                // in place: keep the old source as NAME~ first
  bool checkOnly = false;            // check, write nothing
};

std::string BackupPathOf(const std::string& source);
// Where the new content of source goes.
std::string TargetOf(const SourceBatch& batch, const std::string& source);

// Threads for the work on a batch's sources: as many as the platform allows and the machine has.
int BatchThreads();

// Raises what a batch refuses before anything is read: too many sources, a backup that would
// replace another source (EWriteBackRequest), an output folder that holds a source, however
// either is written, unless only checking (EWriteBackRequest).
void CheckSourceBatch(const SourceBatch& batch);

// Writes the files of one source beside their places, in the order they are put in place:
// its backup first (in place, unless told not to), then its new content.
void AddSourceFiles(const SourceBatch& batch, const std::string& source, std::string_view old,
                    std::string_view written, std::vector<PendingFile>& files);

// The one question, asked before anything is put in place when a file would be replaced: a
// backup in place, a source's target otherwise, then any of others (further files the batch
// writes). False when the user answered No; true without asking when none exists.
bool ConfirmReplacing(const SourceBatch& batch, UserInterface& ui,
                      std::span<const std::string> others = {});

// Puts every file in place together (CommitTogether: when one cannot be, those already in place
// are taken back and EFCreateError is raised). An old content that cannot be removed once all
// are in place is a warning, under the temporary file's path, naming the file whose content it
// holds.
std::vector<Diagnostic> PutInPlace(const std::vector<PendingFile*>& files);

}  // namespace tarnex
