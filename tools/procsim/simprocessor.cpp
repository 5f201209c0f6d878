#include "simprocessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace procsim {

namespace {

// Units that every processor listens to besides its own.
constexpr std::uint8_t IpUnit = SetIpUnit;
constexpr std::uint8_t AnyUnit = RefusedModelUnit;

// Parameter image layout.
constexpr std::size_t NameOffset = 2, NameSize = 14;
constexpr std::size_t InputBase = 16, InputStride = 24;
constexpr std::size_t OutputBase = 112, OutputStride = 74;
constexpr std::size_t InSource = 8, InGate = 10, InGain = 18, InPolarity = 20, InLink = 22;
constexpr std::size_t OutMatrix = 8, OutCrossover = 10, OutBands = 16, OutComp = 58, OutGain = 66,
                      OutPolarity = 68, OutDelay = 70, OutLink = 72;
constexpr std::size_t ChannelNameSize = 8, GateSize = 8, CompSize = 8, BandSize = 6, BandCount = 7;
constexpr std::size_t InputMuteMask = 408, OutputMuteMask = 410, BandBypassMasks = 412, WorkModeAt = 420,
                      SineIndexAt = 422, DelayUnitAt = 424, WorkStatusAt = 426, EqBypassMaskAt = 428;

using Image = SimProcessor::Image;

std::uint16_t Word(const Image &image, std::size_t at)
{
    return std::uint16_t(image[at] | (image[at + 1] << 8));
}

void SetWord(Image &image, std::size_t at, unsigned value)
{
    image[at] = std::uint8_t(value & 0xFF);
    image[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

void SetBit(Image &image, std::size_t maskAt, unsigned bit, bool on)
{
    unsigned mask = Word(image, maskAt);
    mask = on ? (mask | (1u << bit)) : (mask & ~(1u << bit));
    SetWord(image, maskAt, mask);
}

bool IsInput(unsigned ch) { return ch < 4; }
bool IsOutput(unsigned ch) { return ch >= 4 && ch < 8; }

std::size_t ChannelBase(unsigned ch)
{
    return IsInput(ch) ? InputBase + InputStride * ch : OutputBase + OutputStride * (ch - 4);
}

std::size_t LinkAt(unsigned ch) { return ChannelBase(ch) + (IsInput(ch) ? InLink : OutLink); }

// The channels (bit k = channel k of the side) that an edit of ch changes:
// its own link mask when that holds it, else the mask of the lowest channel of
// the side that holds it, else the channel alone.
unsigned LinkGroup(const Image &image, unsigned ch)
{
    const unsigned k = ch % 4;
    const unsigned own = Word(image, LinkAt(ch)) & 0x0F;
    if (own & (1u << k))
        return own;
    const unsigned first = ch - k;
    for (unsigned j = 0; j < k; ++j) {
        const unsigned mask = Word(image, LinkAt(first + j)) & 0x0F;
        if (mask & (1u << k))
            return mask;
    }
    return 1u << k;
}

// Calls f(channel) for every channel of ch's link group.
template <typename F> void ForGroup(const Image &image, unsigned ch, F f)
{
    const unsigned group = LinkGroup(image, ch);
    const unsigned first = ch - ch % 4;
    for (unsigned i = 0; i < 4; ++i)
        if (group & (1u << i))
            f(first + i);
}

void CopyBytes(Image &image, std::size_t at, const Bytes &data, std::size_t from, std::size_t count)
{
    std::copy_n(data.begin() + std::ptrdiff_t(from), count, image.begin() + std::ptrdiff_t(at));
}

Image MakeFactoryImage()
{
    Image image{};
    const char *name = "Default Preset";
    std::memcpy(image.data() + NameOffset, name, NameSize);
    for (unsigned k = 0; k < 4; ++k) {
        const std::size_t in = InputBase + InputStride * k;
        const char inName[ChannelNameSize] = {'I', 'n', char('A' + k)};
        std::memcpy(image.data() + in, inName, ChannelNameSize);
        SetWord(image, in + InGate + 0, 49);
        SetWord(image, in + InGate + 2, 499);
        SetWord(image, in + InGate + 4, 99);
        SetWord(image, in + InGate + 6, 0);
        SetWord(image, in + InGain, 280);
        SetWord(image, in + InLink, 1u << k);

        const std::size_t out = OutputBase + OutputStride * k;
        const char outName[ChannelNameSize] = {'O', 'u', 't', char('1' + k)};
        std::memcpy(image.data() + out, outName, ChannelNameSize);
        SetWord(image, out + OutMatrix, 1u << k);
        SetWord(image, out + OutCrossover + 2, 300);
        static constexpr unsigned BandFreqs[BandCount] = {31, 71, 118, 161, 200, 240, 270};
        for (std::size_t b = 0; b < BandCount; ++b) {
            const std::size_t band = out + OutBands + BandSize * b;
            SetWord(image, band, 120);
            SetWord(image, band + 2, BandFreqs[b]);
            image[band + 4] = 25;
            image[band + 5] = 0;
        }
        SetWord(image, out + OutComp + 2, 49);
        SetWord(image, out + OutComp + 4, 499);
        SetWord(image, out + OutComp + 6, 220);
        SetWord(image, out + OutGain, 280);
        SetWord(image, out + OutLink, 1u << k);
    }
    return image;
}

} // namespace

const Image &SimProcessor::FactoryImage()
{
    static const Image image = MakeFactoryImage();
    return image;
}

SimProcessor::SimProcessor(const SimSettings &settings)
    : unitId_(std::clamp(settings.unitId, 1, 250)), model_(settings.model), password_(settings.password),
      inputSwitch_(settings.inputSwitch), silentAfter_(settings.silentAfter)
{
    FactoryDefault();
    static const char info[] = "ORBILON UNIT INFORMATION";
    std::memcpy(unitInfo_.data() + 1, info, sizeof info - 1);
}

void SimProcessor::FactoryDefault()
{
    image_ = FactoryImage();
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
        const std::size_t address = std::min<std::size_t>(d[0] | (d[1] << 8), UnitInfoSize);
        const std::size_t count = std::min<std::size_t>(d[2], UnitInfoSize - address);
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
        Bytes chunk(ChunkSize + 1, 0);
        chunk[0] = std::uint8_t(block);
        for (std::size_t i = 0; i < ChunkSize; ++i) {
            const std::size_t at = ChunkSize * std::size_t(block) + i;
            if (at < ImageSize)
                chunk[1 + i] = image_[at];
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
            std::copy_n(slots_[std::size_t(index)].begin() + NameOffset, NameSize, name.begin() + 1);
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
                const std::size_t at = 1 + ChunkSize * std::size_t(page) + (i - 2);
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
// for their layout change nothing.
bool SimProcessor::Edit(const LCmd &request)
{
    const Bytes &d = request.Data;
    const auto has = [&d](std::size_t n) { return d.size() >= n; };
    const unsigned ch = d.empty() ? 8 : d[0];

    switch (request.Code) {
    case MCS_MCU_RESET:
        unlocked_ = false;
        return true;
    case MCS_POLL:
        return false;
    case MCS_DELAYUNIT:
        if (!has(1))
            return false;
        SetWord(image_, DelayUnitAt, d[0]);
        return true;
    case MCS_WRITE_EEPROM: {
        // address u16, count, then count bytes
        if (!has(3))
            return false;
        const std::size_t address = std::size_t(d[0] | (d[1] << 8));
        const std::size_t count = std::min<std::size_t>(d[2], d.size() - 3);
        for (std::size_t i = 0; i < count && address + i < UnitInfoSize; ++i)
            unitInfo_[address + i] = d[3 + i];
        return true;
    }
    case MCS_RECALL_PRESET: {
        if (!has(1) || d[0] > PresetCount)
            return false;
        currentPreset_ = d[0];
        if (d[0] == 0) {
            image_ = FactoryImage();
        } else if (PresetPresent(d[0])) {
            image_ = StoredPreset(d[0]);
            image_[0] = 0;
            image_[1] = 0;
        }
        return true;
    }
    case MCS_STORE_PRESET: {
        if (!has(1) || d[0] < 1 || d[0] > PresetCount)
            return false;
        Image &slot = slots_[std::size_t(d[0] - 1)];
        slot = image_;
        slot[0] = d[0];
        slot[1] = 0xFF;
        currentPreset_ = d[0];
        return true;
    }
    case MCS_FACTORY_DEFAULT:
        FactoryDefault();
        return true;
    case MCS_PRESETNAME: {
        Bytes name(d);
        name.resize(NameSize, ' ');
        CopyBytes(image_, NameOffset, name, 0, NameSize);
        return true;
    }
    case MCS_COPY_CHANNEL: {
        if (!has(2) || d[0] > 7 || d[1] > 7 || IsInput(d[0]) != IsInput(d[1]) || d[0] == d[1])
            return false;
        const unsigned from = d[0], to = d[1];
        const std::size_t src = ChannelBase(from), dst = ChannelBase(to);
        if (IsInput(from)) {
            SetBit(image_, InputMuteMask, to, Word(image_, InputMuteMask) & (1u << from));
            std::copy(image_.begin() + std::ptrdiff_t(src + InGate), image_.begin() + std::ptrdiff_t(src + InputStride),
                      image_.begin() + std::ptrdiff_t(dst + InGate));
        } else {
            const unsigned f = from - 4, t = to - 4;
            SetWord(image_, BandBypassMasks + 2 * t, Word(image_, BandBypassMasks + 2 * f));
            SetBit(image_, OutputMuteMask, t, Word(image_, OutputMuteMask) & (1u << f));
            SetBit(image_, EqBypassMaskAt, t, Word(image_, EqBypassMaskAt) & (1u << f));
            std::copy(image_.begin() + std::ptrdiff_t(src + OutCrossover),
                      image_.begin() + std::ptrdiff_t(src + OutLink),
                      image_.begin() + std::ptrdiff_t(dst + OutCrossover));
        }
        return true;
    }
    case MCS_SET_LOCK:
        if (!has(4))
            return false;
        password_ = std::array<std::uint8_t, 4>{d[0], d[1], d[2], d[3]};
        unlocked_ = false;
        return true;
    case MCS_COMP:
        if (!has(1 + CompSize) || !IsOutput(ch))
            return false;
        ForGroup(image_, ch, [&](unsigned c) { CopyBytes(image_, ChannelBase(c) + OutComp, d, 1, CompSize); });
        return true;
    case MCS_LOW_PASS:
    case MCS_HIGH_PASS: {
        if (!has(4) || !IsOutput(ch))
            return false;
        const bool low = request.Code == MCS_LOW_PASS;
        ForGroup(image_, ch, [&](unsigned c) {
            const std::size_t x = ChannelBase(c) + OutCrossover;
            SetWord(image_, x + (low ? 2 : 0), unsigned(d[1] | (d[2] << 8)));
            image_[x + (low ? 5 : 4)] = d[3];
        });
        return true;
    }
    case MCS_PEQ: {
        // channel, band, gain u16, frequency u16, Q, type, bypass
        if (!has(9) || !IsOutput(ch) || d[1] >= BandCount)
            return false;
        const unsigned band = d[1];
        ForGroup(image_, ch, [&](unsigned c) {
            CopyBytes(image_, ChannelBase(c) + OutBands + BandSize * band, d, 2, BandSize);
            SetBit(image_, BandBypassMasks + 2 * (c - 4), band, d[8] != 0);
        });
        return true;
    }
    case MCS_GAIN:
        if (!has(3) || ch > 7)
            return false;
        ForGroup(image_, ch, [&](unsigned c) {
            SetWord(image_, ChannelBase(c) + (IsInput(c) ? InGain : OutGain), unsigned(d[1] | (d[2] << 8)));
        });
        return true;
    case MCS_MUTE:
        if (!has(2) || ch > 7)
            return false;
        ForGroup(image_, ch, [&](unsigned c) {
            SetBit(image_, IsInput(c) ? InputMuteMask : OutputMuteMask, c % 4, d[1] != 0);
        });
        return true;
    case MCS_POLARITY:
        if (!has(2) || ch > 7)
            return false;
        ForGroup(image_, ch, [&](unsigned c) {
            SetWord(image_, ChannelBase(c) + (IsInput(c) ? InPolarity : OutPolarity), d[1]);
        });
        return true;
    case MCS_DELAY:
        if (!has(3) || !IsOutput(ch))
            return false;
        ForGroup(image_, ch,
                 [&](unsigned c) { SetWord(image_, ChannelBase(c) + OutDelay, unsigned(d[1] | (d[2] << 8))); });
        return true;
    case MCS_WORK_MODE:
        if (!has(2))
            return false;
        SetWord(image_, WorkModeAt, d[0]);
        SetWord(image_, SineIndexAt, d[1]);
        return true;
    case MCS_MATRIX:
        if (!has(2) || !IsOutput(ch))
            return false;
        SetWord(image_, ChannelBase(ch) + OutMatrix, d[1]);
        return true;
    case MCS_LINK:
        if (!has(2) || ch > 7)
            return false;
        SetWord(image_, LinkAt(ch), d[1]);
        return true;
    case MCS_EQ_BYPASS:
        if (!has(2) || !IsOutput(ch))
            return false;
        ForGroup(image_, ch, [&](unsigned c) { SetBit(image_, EqBypassMaskAt, c - 4, d[1] != 0); });
        return true;
    case MCS_CHANNEL_NAME:
        if (!has(1 + ChannelNameSize) || ch > 7)
            return false;
        CopyBytes(image_, ChannelBase(ch), d, 1, ChannelNameSize);
        return true;
    case MCS_GATE:
        if (!has(1 + GateSize) || !IsInput(ch))
            return false;
        ForGroup(image_, ch, [&](unsigned c) { CopyBytes(image_, ChannelBase(c) + InGate, d, 1, GateSize); });
        return true;
    case MCS_INPUT_SOURCE:
        if (!has(2) || !IsInput(ch))
            return false;
        SetWord(image_, ChannelBase(ch) + InSource, d[1]);
        return true;
    case MCS_WORKING_STATUS:
        if (!has(1))
            return false;
        SetWord(image_, WorkStatusAt, d[0]);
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
    Bytes chunk(ChunkSize + 1, 0);
    chunk[0] = std::uint8_t(page);
    const Image &source = preset >= 1 && preset <= PresetCount ? StoredPreset(preset) : FactoryImage();
    for (std::size_t i = 0; i < ChunkSize; ++i) {
        const std::size_t at = 1 + ChunkSize * std::size_t(page) + i;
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
    const unsigned inMute = Word(image_, InputMuteMask), outMute = Word(image_, OutputMuteMask);
    for (unsigned c = 0; c < 8; ++c) {
        const bool muted = IsInput(c) ? (inMute >> c) & 1 : (outMute >> (c - 4)) & 1;
        if (muted) {
            levels[3 * c] = levels[3 * c + 1] = levels[3 * c + 2] = 0xFF;
            continue;
        }
        const unsigned phase = (tick * 3 + c * 17) % 80;
        const double db = -75.0 + 2.0 * (phase < 40 ? phase : 80 - phase);
        const double value = std::clamp(std::ldexp(std::pow(10.0, db / 20.0), 27), 0.0, 4294967040.0);
        const std::uint32_t v = std::uint32_t(value);
        levels[3 * c] = std::uint8_t(v >> 16);      // b0
        levels[3 * c + 1] = std::uint8_t(v >> 24);  // b1
        levels[3 * c + 2] = std::uint8_t(v >> 8);   // b2
        if (IsOutput(c) && db > 0.0 && image_[ChannelBase(c) + OutComp] != 0)
            levels[24] |= std::uint8_t(1u << (c - 4));
    }
    return levels;
}

} // namespace procsim
