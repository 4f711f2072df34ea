#include "tables/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw TSoundFileError("The sound could not be saved as \"" + path + "\": " + reason + ".");
}

std::string SystemError(int error) {
    return std::strerror(error);
}

// The folder part of `path`, with its final '/', or empty for a name alone.
std::string Folder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The new file beside the target until it is renamed over it; removed if it never is.
class TPartFile {
public:
    explicit TPartFile(const std::string& path) : fTarget(path) {
        static std::atomic<unsigned> serial{0};
        std::random_device random;
        const std::string stem = Folder(path) + ".wawe-sound-" + std::to_string(::getpid()) + "-";
        for (int attempt = 0; attempt < 100; ++attempt) {
            fPath = stem + std::to_string(serial++) + "-" + std::to_string(random()) + ".part";
            // 0666 less the umask, as a file the program creates afresh would get.
            fDescriptor = ::open(fPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fDescriptor >= 0 || errno != EEXIST)
                break;
        }
        if (fDescriptor < 0)
            Fail(path, SystemError(errno));
        struct stat existing {};
        if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
            (void)::fchmod(fDescriptor, existing.st_mode & 07777);
    }
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;
    ~TPartFile() {
        if (fDescriptor >= 0)
            ::close(fDescriptor);
        if (!fRenamed)
            ::unlink(fPath.c_str());
    }

    int Descriptor() const { return fDescriptor; }

    // Flushes the file to the disk, closes it and puts it in the target's place.
    void Commit() {
        if (::fsync(fDescriptor) != 0)
            Fail(fTarget, SystemError(errno));
        const int descriptor = fDescriptor;
        fDescriptor = -1;
        if (::close(descriptor) != 0)
            Fail(fTarget, SystemError(errno));
        if (::rename(fPath.c_str(), fTarget.c_str()) != 0)
            Fail(fTarget, SystemError(errno));
        fRenamed = true;
        // The rename itself reaches the disk with the folder; the file is whole either way.
        const std::string folder = Folder(fTarget);
        const int directory = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
        if (directory >= 0) {
            (void)::fsync(directory);
            ::close(directory);
        }
    }

private:
    std::string fTarget;
    std::string fPath;
    int fDescriptor = -1;
    bool fRenamed = false;
};

// libsndfile's handle, closed once.
class TSoundHandle {
public:
    TSoundHandle(const std::string& path, int descriptor, int sampleRate) : fPath(path) {
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        fHandle = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
        if (fHandle == nullptr)
            Fail(path, sf_strerror(nullptr));
    }
    TSoundHandle(const TSoundHandle&) = delete;
    TSoundHandle& operator=(const TSoundHandle&) = delete;
    ~TSoundHandle() {
        if (fHandle != nullptr)
            sf_close(fHandle);
    }

    void Write(std::span<const float> samples) {
        errno = 0;
        const auto count = static_cast<sf_count_t>(samples.size());
        if (sf_write_float(fHandle, samples.data(), count) != count)
            Fail(fPath, errno != 0 ? SystemError(errno) : std::string(sf_strerror(fHandle)));
    }

    // Finishes the header; libsndfile writes the lengths into it here.
    void Close() {
        errno = 0;
        const int error = sf_close(fHandle);
        fHandle = nullptr;
        if (error != 0)
            Fail(fPath, errno != 0 ? SystemError(errno) : std::string(sf_error_number(error)));
    }

private:
    std::string fPath;
    SNDFILE* fHandle = nullptr;
};

} // namespace

void WriteSoundFile(const std::string& path, int sampleRate, int seconds, double volume,
                    const TRenderBlock& render) {
    using L = TSoundFileLimits;
    if (seconds < L::MinSeconds || seconds > L::MaxSeconds)
        throw std::invalid_argument("The length must be from 1 to 60 seconds; " +
                                    std::to_string(seconds) + " is not.");
    if (sampleRate < L::MinSampleRate || sampleRate > L::MaxSampleRate)
        throw std::invalid_argument("The sample rate must be from 1000 to 768000 Hz; " +
                                    std::to_string(sampleRate) + " is not.");
    if (!(volume >= 0 && volume <= 1))
        throw std::invalid_argument("The volume must be from 0 to 1.");

    TPartFile part(path);
    TSoundHandle sound(path, part.Descriptor(), sampleRate);
    std::vector<float> block(L::BlockFrames);
    const auto gain = static_cast<float>(volume);
    for (long left = static_cast<long>(sampleRate) * seconds; left > 0;) {
        const auto frames = static_cast<std::size_t>(std::min<long>(left, L::BlockFrames));
        const std::span<float> samples(block.data(), frames);
        render(samples);
        // What libsndfile would make of NaN or a sample beyond full scale is its own business;
        // silence and the rails are ours.
        for (float& s : samples)
            s = std::isfinite(s) ? std::clamp(s * gain, -1.0f, 1.0f) : 0.0f;
        sound.Write(samples);
        left -= static_cast<long>(frames);
    }
    sound.Close();
    part.Commit();
}
