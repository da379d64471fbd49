// InstanceLock: flock on a file of the data folder, opened without following a link.
#include "host/desktop/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Turns an exclusive flock on one file of the data folder into an owned object: take() opens and
// locks without waiting, and the descriptor it hands over holds the lock until the destructor
// closes it.
engine::Result<std::unique_ptr<InstanceLock>> InstanceLock::take(const std::string& dataDir) {
    const std::string path = dataDir + kFileName;
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return engine::fail("cannot open the lock file " + path + ": " + std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied first, since close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return engine::fail("Minegrid is already running with the data folder " + dataDir +
                                "; switch to its window, or close it before starting again");
        }
        return engine::fail("cannot lock " + path + ": " + std::strerror(error));
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

// The file stays on disk; its presence alone locks nothing.
InstanceLock::~InstanceLock() {
    ::close(fd_);
}
