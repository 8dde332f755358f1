#pragma once

namespace pacelark {

// Raises the process's soft limit of open files to its hard limit, so that servers the app runs
// keep descriptors to spare for its own files under a flood of connections (they bound their
// connections besides). Call once at start, before any thread starts. Does nothing where the
// system has no such limit.
void raiseOpenFilesLimit();

}  // namespace pacelark
