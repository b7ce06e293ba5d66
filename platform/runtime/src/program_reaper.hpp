#pragma once
// Reaps the children started without waiting: one background thread polls a pidfd
// per child. The process's SIGCHLD handling is never touched, so the host's own
// children are its own business.
#include <sys/types.h>

namespace rt {

// Takes over a started child; it is reaped as soon as it ends.
void adoptChild(pid_t pid);
// Children adopted and not yet reaped.
int unreapedCount();

}  // namespace rt
