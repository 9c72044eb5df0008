/*
 * Writes a file under a temporary name and moves it over the target once it is complete. The order
 * is open(), any number of write() and writeAt() calls, then commit(); an open descriptor in fd_
 * marks the stage where writing is possible. A failed write or commit goes through fail(), which
 * removes the temporary file and records the reason, and the destructor does the same clean-up for
 * a writer that was never committed.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace lumor {

std::string fileErrorReason(int e) {
    switch (e) {
        case EACCES:
        case EPERM:
            return "没有写入权限";
        case EROFS:
            return "文件系统是只读的";
        case ENOSPC:
        case EDQUOT:
            return "磁盘空间不足";
        case ENOENT:
            return "文件夹不存在";
        case EISDIR:
            return "同名的文件夹占用了这个文件名";
        case ENAMETOOLONG:
            return "路径太长";
        case EIO:
            return "磁盘读写错误";
        default:
            return std::strerror(e);
    }
}

namespace {

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x". The temporary file must share
// the target's folder, because rename() does not work across file systems.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() { abandon(); }

bool AtomicFileWriter::open() {
    const size_t slash = path_.rfind('/');
    const std::string dir = folderOf(path_);
    const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // A hidden name beside the target, unique to this process and call.
    static std::atomic<unsigned> counter = 0;
    // O_EXCL refuses a name that exists, perhaps left by an earlier process with the same id; the
    // next count is then tried. Other errors would only repeat, so they end the loop.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = dir + "/." + base + ".tmp-" + std::to_string(getpid()) + "-" +
                std::to_string(++counter);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        temp_.clear();
        error_ = fileErrorReason(errno);
        return false;
    }
    // The replacement keeps the permissions of the file it replaces.
    struct stat st {};
    // The mask strips the file type: 0100640 becomes 0640. A new target keeps what the umask left
    // of 0666.
    if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) return closed();
    const char* p = bytes.data();
    size_t left = bytes.size();
    // The system may take fewer bytes than asked: of 10 it may write 4, and the next round offers
    // the other 6.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

bool AtomicFileWriter::writeAt(std::int64_t offset, std::string_view bytes) {
    if (fd_ < 0) return closed();
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // pwrite() does not move the file position, so a later write() still appends at the end.
        const ssize_t n = ::pwrite(fd_, p, left, off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        offset += n;
        left -= size_t(n);
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (fd_ < 0) return closed();
    // Must come before the rename, or a crash could leave the target's name on a file whose bytes
    // never reached the disk.
    if (::fsync(fd_) != 0) return fail(errno);
    const int rc = ::close(fd_);
    // Cleared before the result is checked, so that abandon() does not close the same descriptor
    // twice.
    fd_ = -1;
    if (rc != 0) return fail(errno);
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return fail(errno);
    // The temporary name no longer exists; with it cleared, the destructor has nothing to unlink.
    temp_.clear();

    // Make the rename itself durable; a failure here leaves the new file in place.
    const int dfd = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    error_.clear();
    return true;
}

void AtomicFileWriter::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool AtomicFileWriter::closed() {
    // A writer that failed keeps the reason of its first failure.
    if (error_.empty()) error_ = fileErrorReason(EBADF);
    return false;
}

// The errno comes in as an argument because the close and unlink in abandon() may overwrite the
// global one.
bool AtomicFileWriter::fail(int errnoValue) {
    abandon();
    error_ = fileErrorReason(errnoValue);
    return false;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    AtomicFileWriter out(path);
    const bool ok = out.open() && out.write(bytes) && out.commit();
    error = out.error();
    return ok;
}

}  // namespace lumor
