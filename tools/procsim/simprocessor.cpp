#include "simprocessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace procsim {

namespace {

// Units that every processor listens to besides its own.
constexpr std::uint8_t IpUnit = SetIpUnit;
constexpr std::uint8_t AnyUnit = RefusedModelUnit;

namespace L = ImageLayout;
constexpr std::size_t ImageSize = std::size_t(L::Size);
constexpr std::size_t NameSize = std::size_t(PresetNameWidth);
constexpr std::size_t Chunk = std::size_t(ChunkSize);

ByteSpan Tail(const Bytes &data, std::size_t from) { return ByteSpan(data).subspan(from); }

std::uint16_t WordAt(const Bytes &data, std::size_t at) { return std::uint16_t(data[at] | (data[at + 1] << 8)); }

} // namespace

SimProcessor::SimProcessor(const SimSettings &settings)
    : unitId_(std::clamp(settings.unitId, 1, 250)), model_(settings.model), password_(settings.password),
      lockOnGoodbye_(settings.lockOnGoodbye),
      inputSwitch_(settings.inputSwitch), silentAfter_(settings.silentAfter)
{
    FactoryDefault();
    static const char info[] = "ORBILON UNIT INFORMATION";
    std::memcpy(unitInfo_.data() + 1, info, sizeof info - 1);
}

void SimProcessor::FactoryDefault()
{
    current_.LoadDefaults();
    currentPreset_ = 0;
    selectedPreset_ = 0;
    for (int n = 1; n <= PresetCount; ++n) {
        Image &slot = slots_[std::size_t(n - 1)];
        slot = FactoryImage();
        slot[0] = std::uint8_t(n);
        slot[1] = 0;
    }
}

Bytes SimProcessor::Handle(const Bytes &frame)
{
    ++framesSeen_;
    if (silentAfter_ >= 0 && framesSeen_ > silentAfter_)
        return {};
    const std::optional<LCmd> request = ReadRequest(frame);
    if (!request)
        return {};
    // A processor answers its own unit, the address-setting unit 253 and the
    // broadcast unit 255. It also answers a connect, a disconnect, a
    // discovery and an ID change whatever unit they name: the reply carries
    // its own ID, from which the editor learns whom it reached.
    const std::uint8_t code = request->Code;
    const bool anyUnit = code == MCS_CONNECT || code == MCS_DISCONNECT || code == MCS_DISCOVER || code == MCS_SET_ID;
    if (request->Unit != unitId_ && request->Unit != IpUnit && request->Unit != AnyUnit && !anyUnit)
        return {};
    return Answer(*request);
}

Bytes SimProcessor::Reply(std::uint8_t code, const Bytes &payload) const
{
    return PackReply(std::uint8_t(unitId_), code, payload);
}

Bytes SimProcessor::Ack(std::uint8_t code) const
{
    return Reply(MCS_ACK, {code});
}

Bytes SimProcessor::Answer(const LCmd &request)
{
    const Bytes &d = request.Data;
    const auto byteAt = [&d](std::size_t i) -> int { return i < d.size() ? d[i] : -1; };

    switch (request.Code) {
    case MCS_CONNECT:
        unlocked_ = false;
        return Reply(MCS_CONNECT, {});
    case MCS_DISCONNECT:
        unlocked_ = false;
        if (nextPassword_) {
            password_ = nextPassword_;
            nextPassword_.reset();
        }
        return Ack(request.Code);
    case MCS_GET_MODEL:
        return Reply(MCS_GET_MODEL, Bytes(model_.begin(), model_.end()));
    case MCS_GET_PRESET_NUMBER:
        return Reply(MCS_GET_PRESET_NUMBER, {std::uint8_t(currentPreset_)});
    case MCS_DISCOVER:
        return Reply(MCS_DISCOVER, {ip_[0], ip_[1], ip_[2], ip_[3]});
    case MCS_READ_EEPROM: {
        // address u16, count
        if (d.size() < 3)
            return Reply(MCS_READ_EEPROM, {});
        const std::size_t address = std::min<std::size_t>(WordAt(d, 0), unitInfo_.size());
        const std::size_t count = std::min<std::size_t>(d[2], unitInfo_.size() - address);
        return Reply(MCS_READ_EEPROM, Bytes(unitInfo_.begin() + std::ptrdiff_t(address),
                                       unitInfo_.begin() + std::ptrdiff_t(address + count)));
    }
    case MCS_READ_ALL: {
        Bytes flags(PresetCount);
        for (int n = 1; n <= PresetCount; ++n)
            flags[std::size_t(n - 1)] = PresetPresent(n) ? 0xFF : 0x00;
        return Reply(MCS_READ_ALL, flags);
    }
    case MCS_SELECT_PRESET:
        if (byteAt(0) >= 0 && byteAt(0) <= PresetCount)
            selectedPreset_ = d[0];
        return Ack(request.Code);
    case MCS_READ_BLOCK: {
        const int block = std::max(byteAt(0), 0);
        Bytes chunk(Chunk + 1, 0);
        chunk[0] = std::uint8_t(block);
        const Image &image = current_.Image();
        for (std::size_t i = 0; i < Chunk; ++i) {
            const std::size_t at = Chunk * std::size_t(block) + i;
            if (at < ImageSize)
                chunk[1 + i] = image[at];
        }
        return Reply(MCS_IMAGE_BLOCK, chunk);
    }
    case MCS_READ_PRESET_PAGE:
        return Reply(MCS_READ_PRESET_PAGE, StoredDumpChunk(selectedPreset_, std::max(byteAt(0), 0)));
    case MCS_READ_PRESET_NAME: {
        const int index = std::max(byteAt(0), 0);
        Bytes name(1 + NameSize, 0);
        name[0] = std::uint8_t(index);
        if (index < PresetCount)
            std::copy_n(slots_[std::size_t(index)].begin() + L::PresetName, NameSize, name.begin() + 1);
        return Reply(MCS_READ_PRESET_NAME, name);
    }
    case MCS_GET_STATUS:
        return Reply(MCS_GET_STATUS, {0, 0, 0, 0, 0, std::uint8_t(Locked() ? 1 : 0), inputSwitch_});
    case MCS_PASS_SUBMIT: {
        const std::uint8_t kind = d.empty() ? 0 : d[0];
        std::uint8_t result = 0;
        if (kind == 0 && d.size() >= 5) {
            const bool match = !password_ || std::equal(password_->begin(), password_->end(), d.begin() + 1);
            if (match)
                unlocked_ = true;
            result = match ? 1 : 0;
        }
        return Reply(MCS_PASS_SUBMIT, {kind, result});
    }
    case MCS_GET_LEVELS:
        return Reply(MCS_GET_LEVELS, Levels());
    case MCS_DOWNLOAD: {
        // page, slot index, then the page's bytes of the stored-preset dump
        const int page = std::max(byteAt(0), 0);
        if (!Locked() && d.size() >= 2 && d[1] < PresetCount) {
            Image &slot = slots_[d[1]];
            for (std::size_t i = 2; i < d.size(); ++i) {
                const std::size_t at = 1 + Chunk * std::size_t(page) + (i - 2);
                if (at < ImageSize)
                    slot[at] = d[i];
            }
            slot[0] = std::uint8_t(d[1] + 1);
        }
        return Reply(MCS_DOWNLOAD, {std::uint8_t(page)});
    }
    default:
        if (!Locked())
            Edit(request);
        return Ack(request.Code);
    }
}

// Applies a request that changes the processor's state. Requests too short
// for their layout change nothing. Grouped settings go to the whole link group
// of the named channel, as the editor's image keeps them.
bool SimProcessor::Edit(const LCmd &request)
{
    const Bytes &d = request.Data;
    const auto has = [&d](std::size_t n) { return d.size() >= n; };
    const int ch = d.empty() ? -1 : d[0];

    switch (request.Code) {
    case MCS_MCU_RESET:
        unlocked_ = false;
        return true;
    case MCS_DELAYUNIT:
        if (!has(1))
            return false;
        current_.SetDelayUnit(d[0]);
        return true;
    case MCS_WRITE_EEPROM: {
        // address u16, count, then count bytes
        if (!has(3))
            return false;
        const std::size_t address = WordAt(d, 0);
        const std::size_t count = std::min<std::size_t>(d[2], d.size() - 3);
        for (std::size_t i = 0; i < count && address + i < unitInfo_.size(); ++i)
            unitInfo_[address + i] = d[3 + i];
        return true;
    }
    case MCS_RECALL_PRESET:
        if (!has(1) || d[0] > PresetCount)
            return false;
        currentPreset_ = d[0];
        if (d[0] == 0) {
            current_.LoadDefaults();
        } else if (PresetPresent(d[0])) {
            current_.SetImageBytes(0, StoredPreset(d[0]));
            current_.SetImageByte(L::SlotNumber, 0);
            current_.SetImageByte(L::SlotPresent, 0);
        }
        return true;
    case MCS_STORE_PRESET: {
        if (!has(1) || d[0] < 1 || d[0] > PresetCount)
            return false;
        Image &slot = slots_[std::size_t(d[0] - 1)];
        slot = current_.Image();
        slot[L::SlotNumber] = d[0];
        slot[L::SlotPresent] = 0xFF;
        currentPreset_ = d[0];
        return true;
    }
    case MCS_FACTORY_DEFAULT:
        FactoryDefault();
        return true;
    case MCS_PRESETNAME: {
        Bytes name(d);
        name.resize(NameSize, PresetNamePad);
        current_.SetPresetName(name);
        return true;
    }
    case MCS_COPY_CHANNEL:
        if (!has(2))
            return false;
        current_.CopyChannel(d[0], d[1]);
        return true;
    case MCS_SET_LOCK:
        if (!has(4))
            return false;
        if (lockOnGoodbye_) {
            nextPassword_ = std::array<std::uint8_t, 4>{d[0], d[1], d[2], d[3]};
            return true;
        }
        password_ = std::array<std::uint8_t, 4>{d[0], d[1], d[2], d[3]};
        unlocked_ = false;
        return true;
    case MCS_COMP:
        if (!has(1 + L::CompressorSize))
            return false;
        current_.SetCompressor(ch, LUnitControl::ReadCompressor(d, 1));
        return true;
    case MCS_LOW_PASS:
    case MCS_HIGH_PASS: {
        // channel, frequency index u16, slope
        if (!has(4))
            return false;
        CrossoverRecord cut;
        cut.HighPassFreq = cut.LowPassFreq = WordAt(d, 1);
        cut.HighPassSlope = cut.LowPassSlope = d[3];
        if (request.Code == MCS_LOW_PASS)
            current_.SetLowPass(ch, cut);
        else
            current_.SetHighPass(ch, cut);
        return true;
    }
    case MCS_PEQ:
        // channel, band, the band record, bypass
        if (!has(3 + L::BandSize))
            return false;
        current_.SetPeqBand(ch, d[1], LUnitControl::ReadPeqBand(d, 2), d[2 + L::BandSize] != 0);
        return true;
    case MCS_GAIN:
        if (!has(3))
            return false;
        current_.SetGain(ch, WordAt(d, 1));
        return true;
    case MCS_MUTE:
        if (!has(2))
            return false;
        current_.SetMute(ch, d[1]);
        return true;
    case MCS_POLARITY:
        if (!has(2))
            return false;
        current_.SetPolarity(ch, d[1]);
        return true;
    case MCS_DELAY:
        if (!has(3))
            return false;
        current_.SetDelay(ch, WordAt(d, 1));
        return true;
    case MCS_WORK_MODE:
        if (!has(2))
            return false;
        current_.SetImageWord(L::WorkMode, d[0]);
        current_.SetImageWord(L::SineIndex, d[1]);
        return true;
    case MCS_MATRIX:
        if (!has(2))
            return false;
        current_.SetMatrix(ch, d[1]);
        return true;
    case MCS_LINK:
        if (!has(2))
            return false;
        current_.SetLinkMask(ch, d[1]);
        return true;
    case MCS_EQ_BYPASS: {
        // output channel, 0 or 1: the bypass of every output of its group
        if (!has(2) || !IsOutputChannel(ch))
            return false;
        const unsigned group = current_.GetLinkMask(ch) & 0x0F;
        const unsigned mask = current_.GetEqBypassMask(ch);
        current_.SetEqBypassMask(ch, std::uint16_t(d[1] != 0 ? (mask | group) : (mask & ~group)));
        return true;
    }
    case MCS_CHANNEL_NAME:
        if (!has(1 + ChannelNameWidth))
            return false;
        current_.SetChannelName(ch, Tail(d, 1).first(ChannelNameWidth));
        return true;
    case MCS_GATE:
        if (!has(1 + L::GateSize))
            return false;
        current_.SetGate(ch, LUnitControl::ReadGate(d, 1));
        return true;
    case MCS_INPUT_SOURCE:
        if (!has(2))
            return false;
        current_.SetInputSource(ch, d[1]);
        return true;
    case MCS_WORKING_STATUS:
        if (!has(1))
            return false;
        current_.SetWorkingStatus(d[0]);
        return true;
    case MCS_SET_IP:
        if (!has(4) || request.Unit != IpUnit)
            return false;
        std::copy_n(d.begin(), 4, ip_.begin());
        return true;
    case MCS_SET_ID:
        if (!has(1) || d[0] < 1 || d[0] > 250)
            return false;
        unitId_ = d[0];
        return true;
    default:
        return false;
    }
}

// Chunk `page` of the stored-preset dump of preset n: the page number, then
// 50 bytes of the preset's image from its presence byte on (zero past its end).
Bytes SimProcessor::StoredDumpChunk(int preset, int page) const
{
    Bytes chunk(Chunk + 1, 0);
    chunk[0] = std::uint8_t(page);
    const Image &source = preset >= 1 && preset <= PresetCount ? StoredPreset(preset) : FactoryImage();
    for (std::size_t i = 0; i < Chunk; ++i) {
        const std::size_t at = 1 + Chunk * std::size_t(page) + i;
        if (at < ImageSize)
            chunk[1 + i] = source[at];
    }
    return chunk;
}

// Level reply: three bytes per channel, then the limiter flags. Each channel
// sweeps up and down between about -75 and +5 dB (2^27 is 0 dB), each at its
// own phase, so meters move; a muted channel reads as silent (FF FF FF).
Bytes SimProcessor::Levels()
{
    const unsigned tick = levelTick_++;
    Bytes levels(25, 0);
    for (int c = 0; c < ChannelCount; ++c) {
        const std::size_t at = 3 * std::size_t(c);
        if (current_.GetMute(c)) {
            levels[at] = levels[at + 1] = levels[at + 2] = 0xFF;
            continue;
        }
        const unsigned phase = (tick * 3 + unsigned(c) * 17) % 80;
        const double db = -75.0 + 2.0 * (phase < 40 ? phase : 80 - phase);
        const double value = std::clamp(std::ldexp(std::pow(10.0, db / 20.0), 27), 0.0, 4294967040.0);
        const std::uint32_t v = std::uint32_t(value);
        levels[at] = std::uint8_t(v >> 16);      // b0
        levels[at + 1] = std::uint8_t(v >> 24);  // b1
        levels[at + 2] = std::uint8_t(v >> 8);   // b2
        if (IsOutputChannel(c) && db > 0.0 && current_.GetCompressor(c).Ratio != 0)
            levels[24] |= std::uint8_t(1u << (c - 4));
    }
    return levels;
}

} // namespace procsim
