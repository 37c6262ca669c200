/*
 * Runs test bodies in forked children and caps this process's address space or file size through
 * rlimits. Both public runners go through runForked. It reports -1 for a child that could not drop
 * rights, threw, was killed (by the alarm, say) or returned 255. FileSizeLimit saves the old limit
 * and SIGXFSZ handler on construction and puts both back on destruction.
 */
#include "support/Restricted.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace {

constexpr uid_t kNobody = 65534;

// Outside root there are no rights to drop, so the body runs as it is. Groups are cleared before
// setgid and setuid, because once setuid gives up root the process can no longer change them.
bool dropRights() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
           geteuid() == kNobody;
}

int runForked(const std::function<int()>& body, bool unprivileged, unsigned seconds) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int result = 255;
        // With 0, as runUnprivileged passes, no alarm is set and the child may run without end.
        alarm(seconds);
        try {
            // Masking keeps the result in 0..255, so a body returning 255 or -1 reads as a failure
            // in the parent.
            if (!unprivileged || dropRights()) result = body() & 0xff;
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

int runUnprivileged(const std::function<int()>& body) { return runForked(body, true, 0); }

int runInChild(const std::function<int()>& body, unsigned seconds) {
    return runForked(body, false, seconds);
}

void limitAddressSpace(rlim_t bytes) {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    rlimit limit{};
    if (statm.fail() || getrlimit(RLIMIT_AS, &limit) != 0)
        throw std::runtime_error("cannot read the address space");
    // The new soft limit is the present size plus bytes: 10000 pages of 4096 bytes plus 1048576
    // gives 42008576. The hard limit stays as it was.
    limit.rlim_cur = pages * rlim_t(sysconf(_SC_PAGESIZE)) + bytes;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        throw std::runtime_error("cannot limit the address space");
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &old_) != 0) throw std::runtime_error("getrlimit failed");
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write reports EFBIG instead
    const rlimit limit{bytes, old_.rlim_max};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}
