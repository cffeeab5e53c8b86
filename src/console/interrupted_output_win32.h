// Blocking writes on Windows that an interrupt can cut short.
#pragma once

namespace cirrun::console {

/// While an object lives, a write on this thread that blocks (to a pipe
/// nobody reads, or a console whose output is held) is cancelled once the
/// run was interrupted and the patience is over, so that the write fails
/// and the caller drops what is left. A write begun after that still gets a
/// moment to go through. One object at a time: callers serialise writes.
class CancellableWrite {
 public:
  CancellableWrite();
  CancellableWrite(const CancellableWrite&) = delete;
  CancellableWrite& operator=(const CancellableWrite&) = delete;
  ~CancellableWrite();
};

}  // namespace cirrun::console
