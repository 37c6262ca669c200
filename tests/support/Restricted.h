#pragma once

#include <sys/resource.h>

#include <csignal>
#include <functional>

// Runs body in a child process that holds no special rights: under root the child first becomes
// the unprivileged user nobody (65534), so that file permissions bind it as they bind the
// operator. Returns the body's result (0 to 254), or -1 when the child could not give up its
// rights, threw, or did not end normally.
int runUnprivileged(const std::function<int()>& body);
// The same without giving up rights: for a body that may hang (ended after `seconds`) or take
// the process down, and for limits that must bind it alone.
int runInChild(const std::function<int()>& body, unsigned seconds = 60);

// In a child: any further memory beyond `bytes` more than the process maps now fails, so that a
// large allocation throws std::bad_alloc.
void limitAddressSpace(rlim_t bytes);

// While it lives, a write that would make any file of this process larger than `bytes` fails
// (EFBIG) as it would on a full disk; the limit binds root as well.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};
