// The companion viewer's side of the shared spectra file, for tests that play the viewer. It
// maps the file itself and spells the documented offsets out again, so that a wrong offset in
// the plug-in's own layout shows up as a failure instead of agreeing with itself.
#pragma once

#include "cdl/share/SpectraFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace vortane::test
{
class ViewerFile
{
public:
    static constexpr size_t kBytes = 73348;
    static constexpr int kSlots = 48;

    // Offsets within a slot.
    static constexpr size_t kOwner = 0, kHeartbeat = 4, kSpectrumTime = 8, kName = 12, kSpectrum = 108,
                            kPublishedCount = 748, kBandVersion = 752, kIncomingVersion = 756, kPublished = 760,
                            kIncoming = 1144;

    /** The file in $TMPDIR/Cendral, which must exist already. */
    ViewerFile() :
        ViewerFile (std::string (std::getenv ("TMPDIR")) + "/Cendral/spectra_v2.bin") {}

    explicit ViewerFile (const std::string& path)
    {
        const int fd = ::open (path.c_str(), O_RDWR);
        if (fd < 0)
            return;

        void* address = ::mmap (nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close (fd);
        bytes = address != MAP_FAILED ? static_cast<uint8_t*> (address) : nullptr;
    }

    ~ViewerFile()
    {
        if (bytes != nullptr)
            ::munmap (bytes, kBytes);
    }

    ViewerFile (const ViewerFile&) = delete;
    ViewerFile& operator= (const ViewerFile&) = delete;

    bool isOpen() const { return bytes != nullptr; }
    uint8_t* data() const { return bytes; }

    static size_t at (int slot, size_t field) { return 4 + 1528 * (size_t) slot + field; }

    uint32_t word (size_t offset) const
    {
        uint32_t value;
        std::memcpy (&value, bytes + offset, 4);
        return value;
    }

    void setWord (size_t offset, uint32_t value) { std::memcpy (bytes + offset, &value, 4); }

    float number (size_t offset) const
    {
        float value;
        std::memcpy (&value, bytes + offset, 4);
        return value;
    }

    void setNumber (size_t offset, float value) { std::memcpy (bytes + offset, &value, 4); }

    uint32_t viewerHeartbeat() const { return word (0); }
    void setViewerHeartbeat (uint32_t ms) { setWord (0, ms); }

    uint32_t slotWord (int slot, size_t field) const { return word (at (slot, field)); }
    void setSlotWord (int slot, size_t field, uint32_t value) { setWord (at (slot, field), value); }

    /** The name's bytes up to the first zero. */
    std::string name (int slot) const
    {
        const auto* start = reinterpret_cast<const char*> (bytes + at (slot, kName));
        return std::string (start, strnlen (start, 96));
    }

    void setName (int slot, const std::string& text)
    {
        std::memset (bytes + at (slot, kName), 0, 96);
        std::memcpy (bytes + at (slot, kName), text.data(), std::min<size_t> (text.size(), 96));
    }

    /** Index of the highest of the slot's 160 spectrum points. */
    int spectrumPeak (int slot) const
    {
        int peak = 0;
        for (int k = 1; k < 160; ++k)
            if (number (at (slot, kSpectrum) + 4 * (size_t) k) > number (at (slot, kSpectrum) + 4 * (size_t) peak))
                peak = k;
        return peak;
    }

    /** One value of a band row (on, f, g, q, byp, t) in the incoming or published area. */
    float band (int slot, size_t area, int band, int value) const { return number (at (slot, area) + (size_t) (band * 6 + value) * 4); }
    void setBand (int slot, size_t area, int band, int value, float v) { setNumber (at (slot, area) + (size_t) (band * 6 + value) * 4, v); }

    void clear() { std::memset (bytes, 0, kBytes); }

private:
    uint8_t* bytes = nullptr;
};

/** A test that plays the viewer, starting from an empty file in the test's TMPDIR. */
class ViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (tableMapped);
        ASSERT_TRUE (viewer.isOpen());
        viewer.clear();
    }

    const bool tableMapped = cdl::spectraTable() != nullptr; // creates the file the viewer maps
    ViewerFile viewer;
};
} // namespace vortane::test
