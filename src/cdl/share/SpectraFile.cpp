// Opening the shared spectra file safely in a temporary folder that other users may share,
// and the slot name codec. Message thread, and the thread reporting the track name.
#include "cdl/share/SpectraFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cdl::spectra
{
namespace
{
    class Descriptor
    {
    public:
        explicit Descriptor (int descriptor) noexcept :
            fd (descriptor) {}
        ~Descriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }

        const int fd;

        JUCE_DECLARE_NON_COPYABLE (Descriptor)
    };

    // The temporary folder may be shared between users: use only what this user owns.
    bool isOwnedEntry (int fd, mode_t type) noexcept
    {
        struct stat info = {};
        return fd >= 0 && ::fstat (fd, &info) == 0 && (info.st_mode & S_IFMT) == type && info.st_uid == ::geteuid()
               && (type != S_IFREG || info.st_nlink == 1);
    }

    // Serialises creation and repair with other processes starting at the same moment. The
    // wait is bounded, so a stuck peer turns sharing off instead of freezing the host.
    bool lockExclusive (int fd)
    {
        for (int attempt = 0; attempt < 2000; ++attempt)
        {
            if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                return true;

            if (errno != EWOULDBLOCK && errno != EINTR)
                return false;

            juce::Thread::sleep (1);
        }

        return false;
    }

    // Real zero bytes rather than a hole, so that writing through the mapping cannot fail
    // later for lack of space.
    bool zeroFill (int fd)
    {
        if (::ftruncate (fd, 0) != 0)
            return false;

        static constexpr char zeros[8192] {};

        for (off_t done = 0; done < kFileBytes;)
        {
            const auto written = ::pwrite (fd, zeros, (size_t) std::min<off_t> (sizeof (zeros), kFileBytes - done), done);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            done += written;
        }

        return true;
    }

    uint8_t* mapLocked (int fd)
    {
        struct stat info = {};

        if (::fstat (fd, &info) != 0 || (info.st_size != kFileBytes && ! zeroFill (fd)))
            return nullptr;

        void* address = ::mmap (nullptr, kFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        return address != MAP_FAILED ? static_cast<uint8_t*> (address) : nullptr;
    }
} // namespace

std::unique_ptr<Mapping> Mapping::open (const std::string& folderPath)
{
    ::mkdir (folderPath.c_str(), 0755);

    const Descriptor folder { ::open (folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) };

    if (! isOwnedEntry (folder.fd, S_IFDIR))
        return nullptr;

    const Descriptor file { ::openat (folder.fd, kFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644) };

    if (! isOwnedEntry (file.fd, S_IFREG) || ! lockExclusive (file.fd))
        return nullptr;

    auto* mapped = mapLocked (file.fd);
    ::flock (file.fd, LOCK_UN);

    if (mapped == nullptr)
        return nullptr;

    return std::unique_ptr<Mapping> (new Mapping (mapped));
}

Mapping::~Mapping()
{
    ::munmap (bytes, kFileBytes);
}

std::string folder()
{
    const char* temporary = std::getenv ("TMPDIR");
    const std::string base = temporary != nullptr && *temporary != 0 ? temporary : "/tmp";
    return base + "/Cendral";
}

juce::String Slot::name() const
{
    char copy[kNameBytes + 1] {};
    std::memcpy (copy, base + field::name, kNameBytes);

    if (! juce::CharPointer_UTF8::isValidString (copy, kNameBytes))
        return {};

    return juce::String::fromUTF8 (copy);
}

void Slot::setName (const juce::String& text) noexcept
{
    const char* utf8 = text.toRawUTF8();
    size_t length = std::strlen (utf8);

    // Cut before a character that does not fit whole, so that readers always find valid UTF-8.
    if (length >= (size_t) kNameBytes)
    {
        length = (size_t) kNameBytes - 1;

        while (length > 0 && (utf8[length] & 0xc0) == 0x80)
            --length;
    }

    auto* name = base + field::name;
    std::memset (name, 0, kNameBytes);
    std::memcpy (name, utf8, length);
}
} // namespace cdl::spectra

namespace cdl
{
uint8_t* spectraTable()
{
    static const auto holder = spectra::Mapping::open (spectra::folder());
    return holder != nullptr ? holder->data() : nullptr;
}
} // namespace cdl
