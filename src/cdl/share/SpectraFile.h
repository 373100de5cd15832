// The shared spectra file: its byte layout, word access to a mapped slot and the one mapping
// per process. Other processes write the file at any time without a lock, so every value read
// from it is outside input. Used on the message thread and on the thread on which the host
// reports the track name.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>

#if JUCE_BIG_ENDIAN
#error "The shared spectra file is little-endian and is mapped as native words."
#endif

namespace cdl
{
namespace spectra
{
    constexpr const char* kFileName = "spectra_v2.bin";
    constexpr int kSlots = 48;
    constexpr int kSlotBytes = 1528;
    constexpr int kHeaderBytes = 4;
    constexpr int kFileBytes = kHeaderBytes + kSlots * kSlotBytes;
    constexpr int kNameBytes = 96;
    constexpr int kPoints = 160;
    constexpr int kRows = 16;
    constexpr int kRowValues = 6;
    constexpr int kRowsBytes = kRows * kRowValues * 4;

    /** A slot is alive while its heartbeat lies within this many milliseconds of now. */
    constexpr int kAliveMs = 5000;

    /** Parameter suffixes of one row of band values, in file order. */
    constexpr const char* kRowSuffixes[kRowValues] { "on", "f", "g", "q", "byp", "t" };

    /** Byte offset of the viewer's heartbeat in the file. */
    constexpr int kViewerHeartbeatMs = 0;

    /** Byte offsets of the fields within a slot. */
    namespace field
    {
        constexpr int owner = 0;
        constexpr int heartbeatMs = 4;
        constexpr int spectrumTimeMs = 8;
        constexpr int name = 12;
        constexpr int spectrum = 108;
        constexpr int publishedBandCount = 748;
        constexpr int bandVersion = 752;
        constexpr int incomingVersion = 756;
        constexpr int published = 760;
        constexpr int incoming = 1144;
    } // namespace field

    static_assert (kFileBytes == 73348);
    static_assert (field::spectrum == field::name + kNameBytes);
    static_assert (field::publishedBandCount == field::spectrum + kPoints * 4);
    static_assert (field::incoming == field::published + kRowsBytes);
    static_assert (field::incoming + kRowsBytes == kSlotBytes);

    /** True when a millisecond stamp lies within limitMs of now either way. The counters wrap,
        so the signed 32-bit difference is used: a stamp written just after now was read is
        recent, and a stamp far in the future is not. */
    inline bool isRecent (uint32_t now, uint32_t stamp, int limitMs) noexcept
    {
        const auto age = (int32_t) (now - stamp);
        return age >= -limitMs && age <= limitMs;
    }

    /** A 32-bit word of the mapped file. Other processes touch the same words, hence atomics. */
    inline uint32_t loadWord (const uint8_t* at) noexcept
    {
        return __atomic_load_n (reinterpret_cast<const uint32_t*> (at), __ATOMIC_ACQUIRE);
    }

    /** One slot of a mapped file. */
    class Slot
    {
    public:
        Slot (uint8_t* table, int index) noexcept :
            base (table + kHeaderBytes + index * kSlotBytes) {}

        uint32_t read (int offset) const noexcept { return loadWord (base + offset); }

        void write (int offset, uint32_t value) noexcept
        {
            __atomic_exchange_n (word (offset), value, __ATOMIC_SEQ_CST);
        }

        /** Writes desired only while the word still holds expected. */
        bool replace (int offset, uint32_t expected, uint32_t desired) noexcept
        {
            return __atomic_compare_exchange_n (word (offset), &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
        }

        void increment (int offset) noexcept { __atomic_fetch_add (word (offset), 1u, __ATOMIC_SEQ_CST); }

        uint8_t* bytes (int offset) const noexcept { return base + offset; }

        bool isAlive (uint32_t now) const noexcept
        {
            return read (field::owner) != 0 && isRecent (now, read (field::heartbeatMs), kAliveMs);
        }

        /** The slot name: at most its 96 bytes up to the first zero, empty unless valid UTF-8. */
        juce::String name() const;

        /** Writes text as the slot name: cut to whole characters within 95 bytes, zero-filled. */
        void setName (const juce::String& text) noexcept;

    private:
        uint32_t* word (int offset) const noexcept { return reinterpret_cast<uint32_t*> (base + offset); }

        uint8_t* base;
    };

    /** A read-write mapping of the file shared with every other process that maps it. */
    class Mapping
    {
    public:
        /** Opens the file in folder, creating the folder and the file when missing and
            zero-filling a file of the wrong size; a file of the right size is never rewritten.
            Null when the folder or the file is a symbolic link, belongs to another user or
            cannot be mapped. */
        static std::unique_ptr<Mapping> open (const std::string& folder);

        ~Mapping();

        uint8_t* data() const noexcept { return bytes; }

    private:
        explicit Mapping (uint8_t* mapped) noexcept :
            bytes (mapped) {}

        uint8_t* bytes;

        JUCE_DECLARE_NON_COPYABLE (Mapping)
    };

    /** The file's folder: "Cendral" in TMPDIR, or in "/tmp" when TMPDIR is unset or empty. */
    std::string folder();
} // namespace spectra

/** The process-wide mapping of the file, opened on first use and kept until the process ends;
    null when sharing is off. */
uint8_t* spectraTable();
} // namespace cdl
