#pragma once

#include "simframes.h"
#include "simimage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace procsim {

// Settings of a simulated processor at power-up.
struct SimSettings
{
    int unitId = 1;                                      // 1 to 250
    std::string model = "ORBILON V010";                  // answer to the model request
    std::optional<std::array<std::uint8_t, 4>> password; // set: the processor starts locked
    std::uint8_t inputSwitch = 0;                        // status byte 6
    long silentAfter = -1;                               // >= 0: answer no frame after this many
    // A new password takes effect only from the next session: once a
    // disconnect request has ended the session in which it was set.
    bool lockOnGoodbye = false;
};

// The simulated processor: its current parameter image, the current preset
// number, 30 stored presets with their names and presence flags, the unit
// information block, the lock password and the level meters. It takes one
// request frame at a time and answers it with at most one reply frame; it
// knows nothing of the transport. Not thread-safe: a caller that serves it
// from several threads keeps it under one lock.
class SimProcessor
{
public:
    static constexpr int PresetCount = PresetSlots;
    using Image = ImageBytes;

    explicit SimProcessor(const SimSettings &settings = {});

    // Handles one request frame (or a HID output report: report ID 0, the
    // frame, padding) and returns the reply frame, or nothing: for a frame that
    // is not a request, one addressed to another unit, and every frame after
    // `silentAfter`.
    Bytes Handle(const Bytes &frame);

    // Number of frames given to Handle so far.
    long FramesSeen() const { return framesSeen_; }

    int UnitId() const { return unitId_; }
    const Image &CurrentImage() const { return image_; }
    int CurrentPreset() const { return currentPreset_; }
    // Stored preset n (1 to 30): byte 0 the slot number, byte 1 0xFF when the
    // slot holds a preset, then the image from the name on.
    const Image &StoredPreset(int n) const { return slots_.at(std::size_t(n - 1)); }
    bool PresetPresent(int n) const { return StoredPreset(n)[1] == 0xFF; }
    const std::array<std::uint8_t, UnitInfoSize> &UnitInfo() const { return unitInfo_; }
    // True while the processor refuses edits until the password is submitted.
    bool Locked() const { return password_.has_value() && !unlocked_; }
    std::uint8_t InputSwitch() const { return inputSwitch_; }
    void SetInputSwitch(std::uint8_t value) { inputSwitch_ = value; }
    const std::array<std::uint8_t, 4> &IpAddress() const { return ip_; }

    // The image the processor holds as its factory preset "F00".
    static const Image &FactoryImage() { return procsim::FactoryImage(); }

private:
    Bytes Answer(const Request &request);
    Bytes Ack(std::uint8_t code) const;
    Bytes Reply(std::uint8_t code, const Bytes &payload) const;
    bool Edit(const Request &request);
    Bytes Chunk(const Image &source, std::size_t from, int index) const;
    Bytes Levels();
    bool CopyOne(int from, int to);
    void FactoryDefault();

    // The channels (bit i: channel i of the side of `ch`) that an edit of
    // `ch` reaches: its own link mask when that holds it, else the mask of the
    // lowest channel of its side that holds it, else `ch` alone.
    unsigned Group(int ch) const;
    // Runs put(i) for every channel i (0..3) of the group of `ch`.
    template <class Put>
    void ForGroup(int ch, Put put) const;
    bool Muted(int ch) const;

    int unitId_;
    std::string model_;
    std::optional<std::array<std::uint8_t, 4>> password_;
    bool lockOnGoodbye_;
    std::optional<std::array<std::uint8_t, 4>> nextPassword_; // set, waiting for the goodbye
    bool unlocked_ = false;
    std::uint8_t inputSwitch_;
    long silentAfter_;
    long framesSeen_ = 0;

    Image image_{};
    int currentPreset_ = 0;
    int selectedPreset_ = 0;
    std::array<Image, PresetCount> slots_{};
    std::array<std::uint8_t, UnitInfoSize> unitInfo_{};
    std::array<std::uint8_t, 4> ip_{169, 254, 67, 10};
    unsigned levelTick_ = 0;
};

} // namespace procsim
