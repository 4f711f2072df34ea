// The places a save fails, for the tests of every kind of save: a folder the user may not write in
// (entered as the user nobody by a test run as root, whom file permissions do not stop) and a disk
// that is full; with what a save threw, and what a folder holds afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <grp.h>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SaveFailures {

// The message of the TError that `save` throws; what it throws otherwise, or that it threw
// nothing, as a message no test expects.
template <typename TError, typename TSave> std::string ErrorOf(TSave save) {
    try {
        save();
    } catch (const TError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("not a save error: ") + e.what();
    }
    return "no error";
}

// The same in a child process running as the user nobody. The child runs plain code only: call it
// before the test has started threads of its own.
template <typename TError, typename TSave> std::string ErrorAsNobody(TSave save) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string message = "could not become nobody";
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
            message = ErrorOf<TError>(save);
        (void)!::write(pipe[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return message;
}

// What a save into a folder without write permission throws, as whoever runs the test.
template <typename TError, typename TSave> std::string ErrorWithoutPermission(TSave save) {
    return ::geteuid() == 0 ? ErrorAsNobody<TError>(save) : ErrorOf<TError>(save);
}

// A tmpfs of 64 KiB at `folder` for the life of the object (mounting one needs root).
class TSmallDisk {
public:
    explicit TSmallDisk(const QString& folder) : fFolder(QFile::encodeName(folder)) {
        fMounted = ::mount("tmpfs", fFolder.constData(), "tmpfs", 0, "size=64k") == 0;
        fError = fMounted ? 0 : errno;
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    ~TSmallDisk() {
        if (fMounted)
            ::umount2(fFolder.constData(), MNT_DETACH);
    }
    bool Mounted() const { return fMounted; }
    int Error() const { return fError; }

private:
    QByteArray fFolder;
    bool fMounted = false;
    int fError = 0;
};

inline QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteContents(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Everything in the folder, hidden files too: a save leaves nothing of its own behind.
inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace SaveFailures
