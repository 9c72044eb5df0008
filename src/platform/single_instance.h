// One running copy per program folder: a lock file held with flock(). The kernel drops
// the lock when the holder ends in any way, a crash included, so a lock file left
// behind never blocks a later start.
#pragma once

#include <string>

namespace lumor {

class SingleInstanceLock {
  public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock of the program folder `folder` (ending with '/'). False only when
    // another copy holds it. A lock file that cannot be opened at all (an unusable
    // folder, reported elsewhere) blocks nothing: true, and held() stays false.
    bool acquire(const std::string& folder);
    // Gives the lock back; the destructor does the same.
    void release();
    bool held() const { return fd_ >= 0; }

    static constexpr const char* kFileName = ".lumor.lock";

  private:
    int fd_ = -1;
};

}  // namespace lumor
