/*
 * Simulates one processor behind a request/reply protocol. Handle filters each frame by the frame
 * budget and the unit it names, then passes it to Answer. Answer serves reads and session requests
 * directly, and sends every other code to Edit only while the processor is unlocked. Edit writes
 * into the current image at offsets resolved at compile time from the layout tables, and spreads
 * grouped settings through Group and ForGroup. The thirty stored presets are whole images kept in
 * slots_, with a slot number byte and a presence byte, and Levels derives meter readings from a
 * tick counter and the mute words.
 */
#include "simprocessor.h"

#include "simcodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace procsim {

namespace {

using namespace layout;

// Offsets inside a record, and of the words outside the channel records.
constexpr std::size_t InputsAt = ImageAt("inputs");
constexpr std::size_t OutputsAt = ImageAt("outputs");
constexpr std::size_t InName = Find(Input, "name").offset;
constexpr std::size_t InSource = Find(Input, "source").offset;
constexpr std::size_t InGate = Find(Input, "gate").offset;
constexpr std::size_t InGain = Find(Input, "gain").offset;
constexpr std::size_t InPolarity = Find(Input, "polarity").offset;
constexpr std::size_t InLink = Find(Input, "link mask").offset;
constexpr std::size_t OutName = Find(Output, "name").offset;
constexpr std::size_t OutMatrix = Find(Output, "matrix mask").offset;
constexpr std::size_t OutCrossover = Find(Output, "crossover").offset;
constexpr std::size_t OutBands = Find(Output, "bands").offset;
constexpr std::size_t OutCompressor = Find(Output, "compressor").offset;
constexpr std::size_t OutGain = Find(Output, "gain").offset;
constexpr std::size_t OutPolarity = Find(Output, "polarity").offset;
constexpr std::size_t OutDelay = Find(Output, "delay").offset;
constexpr std::size_t OutLink = Find(Output, "link mask").offset;
// The crossover offsets are relative to an output's crossover record, and Ratio is relative to its
// compressor record; the other In and Out offsets are relative to the start of a channel record.
constexpr std::size_t HighPassFreq = Find(Crossover, "high pass frequency").offset;
constexpr std::size_t LowPassFreq = Find(Crossover, "low pass frequency").offset;
constexpr std::size_t HighPassSlope = Find(Crossover, "high pass slope").offset;
constexpr std::size_t LowPassSlope = Find(Crossover, "low pass slope").offset;
constexpr std::size_t Ratio = Find(Compressor, "ratio").offset;
constexpr std::size_t SlotNumberAt = ImageAt("slot number");
constexpr std::size_t SlotPresentAt = ImageAt("slot present");
constexpr std::size_t PresetNameAt = ImageAt("preset name");
constexpr std::size_t InputMuteAt = ImageAt("input mute mask");
constexpr std::size_t OutputMuteAt = ImageAt("output mute mask");
constexpr std::size_t BandBypassAt = ImageAt("band bypass masks");
constexpr std::size_t WorkModeAt = ImageAt("work mode");
constexpr std::size_t SineIndexAt = ImageAt("sine index");
constexpr std::size_t DelayUnitAt = ImageAt("delay unit");
constexpr std::size_t WorkStatusAt = ImageAt("work status");
constexpr std::size_t EqBypassAt = ImageAt("eq bypass mask");

// Channels 0 to 3 are inputs; channels 4 to Channels - 1 are outputs, and ch % 4 gives their index
// on their own side.
bool IsInput(int ch)
{
    return ch >= 0 && ch < 4;
}
bool IsOutput(int ch)
{
    return ch >= 4 && ch < Channels;
}

// Start of channel i (0..3) of the side of `ch` in the image.
std::size_t RecordAt(int ch, int i)
{
    // The side comes from `ch` alone, so callers pass an index i on that same side; for example,
    // output channel 6 with i = 2 gives OutputsAt + 2 * OutputSize.
    return IsInput(ch) ? InputsAt + InputSize * std::size_t(i) : OutputsAt + OutputSize * std::size_t(i);
}

std::uint16_t WordAt(const Bytes &data, std::size_t at)
{
    // Reads a little-endian word from a request payload: bytes 0x34 0x12 give 0x1234.
    return std::uint16_t(data[at] | (data[at + 1] << 8));
}

void SetBit(ImageBytes &image, std::size_t at, int bit, bool on)
{
    // Read-modify-write of one bit in an image word, so the other bits of the word keep their
    // values.
    const std::uint16_t mask = std::uint16_t(1u << bit);
    const std::uint16_t word = WordOf(image, at);
    PutWord(image, at, on ? std::uint16_t(word | mask) : std::uint16_t(word & ~mask));
}

} // namespace

// Out-of-range IDs are clamped, not rejected: 0 becomes 1 and 300 becomes 250, which is the same
// range that SetId accepts.
SimProcessor::SimProcessor(const SimSettings &settings)
    : unitId_(std::clamp(settings.unitId, 1, 250)),
      model_(settings.model),
      password_(settings.password),
      lockOnGoodbye_(settings.lockOnGoodbye),
      inputSwitch_(settings.inputSwitch),
      silentAfter_(settings.silentAfter)
{
    // This must run first, because it fills image_ and every slot before anything reads them.
    FactoryDefault();
    static const char info[] = "ORBILON UNIT INFORMATION";
    // The text goes in from byte 1 on without its terminating zero, so byte 0 and every byte after
    // the text stay zero.
    std::memcpy(unitInfo_.data() + 1, info, sizeof info - 1);
}

// Restores the image, both preset numbers and all stored presets; the ID, password, IP address and
// unit information block keep their values.
void SimProcessor::FactoryDefault()
{
    image_ = FactoryImage();
    currentPreset_ = 0;
    selectedPreset_ = 0;
    for (int n = 1; n <= PresetCount; ++n) {
        Image &slot = slots_[std::size_t(n - 1)];
        // Each slot becomes the factory image, stamped with its 1-based number and marked empty,
        // so PresetPresent is false for every slot until a store or a download sets the presence
        // byte.
        slot = FactoryImage();
        slot[SlotNumberAt] = std::uint8_t(n);
        slot[SlotPresentAt] = 0;
    }
}

Bytes SimProcessor::Handle(const Bytes &frame)
{
    // Every frame counts, including frames that are not requests. With silentAfter_ = 2, frames 1
    // and 2 can be answered and frame 3 onward get no reply.
    ++framesSeen_;
    if (silentAfter_ >= 0 && framesSeen_ > silentAfter_)
        return {};
    const std::optional<Request> request = ReadRequest(frame);
    if (!request)
        return {};
    // A processor answers its own unit, the address-setting unit 253 and the
    // broadcast unit 255. It also answers a connect, a disconnect, a
    // discovery and an ID change whatever unit they name: the reply carries
    // its own ID, from which the editor learns whom it reached.
    const std::uint8_t code = request->Code;
    // These codes pass the unit check below whatever unit they name.
    const bool anyUnit = code == op::Connect || code == op::Disconnect || code == op::Discover || code == op::SetId;
    if (request->Unit != unitId_ && request->Unit != op::SetIpUnit && request->Unit != op::BroadcastUnit && !anyUnit)
        return {};
    return Answer(*request);
}

Bytes SimProcessor::Reply(std::uint8_t code, const Bytes &payload) const
{
    return PackReply(std::uint8_t(unitId_), code, payload);
}

Bytes SimProcessor::Ack(std::uint8_t code) const
{
    return Reply(op::Ack, {code});
}

// A block or page reply: the index, then 50 bytes of `source` from
// from + 50 * index on (zero past the image's end).
Bytes SimProcessor::Chunk(const Image &source, std::size_t from, int index) const
{
    // The reply is the index byte followed by 50 data bytes; for example, index 2 with from = 0
    // carries image bytes 100 to 149.
    Bytes chunk(ChunkSize + 1, 0);
    chunk[0] = std::uint8_t(index);
    for (std::size_t i = 0; i < ChunkSize; ++i) {
        const std::size_t at = from + ChunkSize * std::size_t(index) + i;
        if (at < source.size())
            chunk[1 + i] = source[at];
    }
    return chunk;
}

Bytes SimProcessor::Answer(const Request &request)
{
    const Bytes &d = request.Data;
    // Returns -1 for a byte missing from the payload, so the std::max(byteAt(0), 0) calls below
    // treat a missing index as 0.
    const auto byteAt = [&d](std::size_t i) -> int { return i < d.size() ? d[i] : -1; };

    switch (request.Code) {
    case op::Connect:
        // A connect ends any earlier unlock, so a password-protected processor needs a fresh
        // PassSubmit in each session.
        unlocked_ = false;
        return Reply(op::Connect, {});
    case op::Disconnect:
        unlocked_ = false;
        // A password deferred by SetLock under lockOnGoodbye_ takes effect here.
        if (nextPassword_) {
            password_ = nextPassword_;
            nextPassword_.reset();
        }
        return Ack(request.Code);
    case op::GetModel:
        return Reply(op::GetModel, Bytes(model_.begin(), model_.end()));
    case op::GetPresetNumber:
        return Reply(op::GetPresetNumber, {std::uint8_t(currentPreset_)});
    case op::Discover:
        return Reply(op::Discover, {ip_[0], ip_[1], ip_[2], ip_[3]});
    case op::ReadMemory: {
        // address u16, count
        if (d.size() < 3)
            return Reply(op::ReadMemory, {});
        // The address is clamped to the block size and the count to what remains after it, so an
        // address past the end returns an empty payload and never reads outside unitInfo_.
        const std::size_t address = std::min<std::size_t>(WordAt(d, 0), unitInfo_.size());
        const std::size_t count = std::min<std::size_t>(d[2], unitInfo_.size() - address);
        return Reply(op::ReadMemory, Bytes(unitInfo_.begin() + std::ptrdiff_t(address),
                                           unitInfo_.begin() + std::ptrdiff_t(address + count)));
    }
    case op::ReadAll: {
        // One flag per slot, in slot order: 0xFF for a stored preset and 0x00 for an empty one.
        Bytes flags(PresetCount);
        for (int n = 1; n <= PresetCount; ++n)
            flags[std::size_t(n - 1)] = PresetPresent(n) ? 0xFF : 0x00;
        return Reply(op::ReadAll, flags);
    }
    case op::SelectPreset:
        // 0 is accepted and selects the factory image for ReadPresetPage; a value above
        // PresetCount leaves the selection as it was, and both cases are acknowledged.
        if (byteAt(0) >= 0 && byteAt(0) <= PresetCount)
            selectedPreset_ = d[0];
        return Ack(request.Code);
    case op::ReadBlock:
        // The current image from its first byte on.
        return Reply(op::ImageBlock, Chunk(image_, 0, std::max(byteAt(0), 0)));
    case op::ReadPresetPage: {
        // The selected stored preset from its presence byte on.
        const Image &source =
            selectedPreset_ >= 1 && selectedPreset_ <= PresetCount ? StoredPreset(selectedPreset_) : FactoryImage();
        return Reply(op::ReadPresetPage, Chunk(source, SlotPresentAt, std::max(byteAt(0), 0)));
    }
    case op::ReadPresetName: {
        // Unlike SelectPreset, this index is 0-based into slots_: index 0 reads the name of preset
        // 1. An index of PresetCount or more returns the index with a name of zero bytes.
        const int index = std::max(byteAt(0), 0);
        Bytes name(1 + PresetNameSize, 0);
        name[0] = std::uint8_t(index);
        if (index < PresetCount)
            std::copy_n(slots_[std::size_t(index)].begin() + PresetNameAt, PresetNameSize, name.begin() + 1);
        return Reply(op::ReadPresetName, name);
    }
    case op::GetStatus:
        // Only byte 5 (the lock state) and byte 6 (the input switch) carry state; bytes 0 to 4 are
        // always zero.
        return Reply(op::GetStatus, {0, 0, 0, 0, 0, std::uint8_t(Locked() ? 1 : 0), inputSwitch_});
    case op::PassSubmit: {
        const std::uint8_t kind = d.empty() ? 0 : d[0];
        std::uint8_t result = 0;
        // Only kind 0 with four password bytes can unlock. Any other kind, or a shorter payload,
        // gets result 0 and leaves the lock state as it was.
        if (kind == 0 && d.size() >= 5) {
            // With no password set, every submission matches.
            const bool match = !password_ || std::equal(password_->begin(), password_->end(), d.begin() + 1);
            if (match)
                unlocked_ = true;
            result = match ? 1 : 0;
        }
        return Reply(op::PassSubmit, {kind, result});
    }
    case op::GetLevels:
        return Reply(op::GetLevels, Levels());
    case op::Download: {
        // page, slot index, then the page's bytes of the stored-preset dump,
        // which starts at the presence byte
        const int page = std::max(byteAt(0), 0);
        // When the processor is locked or the payload is short, nothing is written but the page is
        // still echoed. d[1] is the 0-based slot index.
        if (!Locked() && d.size() >= 2 && d[1] < PresetCount) {
            Image &slot = slots_[d[1]];
            for (std::size_t i = 2; i < d.size(); ++i) {
                // Page p fills dump bytes from SlotPresentAt + 50 * p on, so the presence byte
                // comes from the first byte of page 0. Bytes past the end of the image are
                // dropped.
                const std::size_t at = SlotPresentAt + ChunkSize * std::size_t(page) + (i - 2);
                if (at < slot.size())
                    slot[at] = d[i];
            }
            // The slot number byte is rewritten after the copy, so a dump cannot change it.
            slot[SlotNumberAt] = std::uint8_t(d[1] + 1);
        }
        return Reply(op::Download, {std::uint8_t(page)});
    }
    default:
        // The Ack goes out whether or not the edit was applied: the result of Edit and a refusal
        // while locked both leave the reply the same.
        if (!Locked())
            Edit(request);
        return Ack(request.Code);
    }
}

unsigned SimProcessor::Group(int ch) const
{
    // Example: output channel 6 has k = 2. If its own link mask lacks bit 2 but channel 0's mask
    // is 0b0101, the group is 0b0101, so an edit of channel 6 also reaches output channel 4.
    const int k = ch % 4;
    const unsigned bit = 1u << k;
    const unsigned own = WordOf(image_, RecordAt(ch, k) + (IsInput(ch) ? InLink : OutLink));
    if (own & bit)
        return own;
    // Only lower channels of the same side are scanned, so when masks overlap, the lowest channel
    // whose mask holds the bit defines the group.
    for (int j = 0; j < k; ++j) {
        const unsigned mask = WordOf(image_, RecordAt(ch, j) + (IsInput(ch) ? InLink : OutLink));
        if (mask & bit)
            return mask;
    }
    return bit;
}

template <class Put>
void SimProcessor::ForGroup(int ch, Put put) const
{
    // A channel outside 0 to Channels - 1 reaches no record, so edits that pass only a length
    // check do nothing for it.
    if (ch < 0 || ch >= Channels)
        return;
    const unsigned group = Group(ch);
    // Only bits 0 to 3 are visited, so any higher bits of a link mask are ignored.
    for (int i = 0; i < 4; ++i)
        if (group & (1u << i))
            put(i);
}

bool SimProcessor::Muted(int ch) const
{
    // Each side has one mute word, and bit ch % 4 belongs to the channel.
    return (WordOf(image_, IsInput(ch) ? InputMuteAt : OutputMuteAt) >> (ch % 4)) & 1u;
}

// Applies a request that changes the processor's state. Requests too short
// for their layout change nothing. Grouped settings go to the whole link group
// of the named channel.
bool SimProcessor::Edit(const Request &request)
{
    const Bytes &d = request.Data;
    const auto has = [&d](std::size_t n) { return d.size() >= n; };
    // A missing channel byte becomes -1, which fails every IsInput and IsOutput check and the
    // ForGroup range check.
    const int ch = d.empty() ? -1 : d[0];
    // Copies `count` payload bytes from payload offset `from` into the image.
    const auto copy = [&](std::size_t from, std::size_t count, std::size_t at) {
        // No bounds check is done here; every caller first checks with has() that the payload
        // holds from + count bytes.
        std::copy_n(d.begin() + std::ptrdiff_t(from), count, image_.begin() + std::ptrdiff_t(at));
    };

    switch (request.Code) {
    case op::McuReset:
        // The reset keeps the password, so the processor is locked again if one is set.
        unlocked_ = false;
        return true;
    case op::DelayUnit:
        if (!has(1))
            return false;
        PutWord(image_, DelayUnitAt, d[0]);
        return true;
    case op::WriteMemory: {
        // address u16, count, then count bytes
        if (!has(3))
            return false;
        const std::size_t address = WordAt(d, 0);
        // The count is the smaller of the declared count and the bytes actually present; the loop
        // also stops at the end of unitInfo_. For example, address 0x10 with count 5 and three
        // data bytes writes bytes 0x10 to 0x12.
        const std::size_t count = std::min<std::size_t>(d[2], d.size() - 3);
        for (std::size_t i = 0; i < count && address + i < unitInfo_.size(); ++i)
            unitInfo_[address + i] = d[3 + i];
        return true;
    }
    case op::RecallPreset:
        if (!has(1) || d[0] > PresetCount)
            return false;
        // The preset number changes even when slot d[0] is empty, but the image is then left as it
        // was.
        currentPreset_ = d[0];
        if (d[0] == 0) {
            image_ = FactoryImage();
        } else if (PresetPresent(d[0])) {
            image_ = StoredPreset(d[0]);
            // The slot number and presence bytes are cleared because the current image does not
            // carry them.
            image_[SlotNumberAt] = 0;
            image_[SlotPresentAt] = 0;
        }
        return true;
    case op::StorePreset: {
        if (!has(1) || d[0] < 1 || d[0] > PresetCount)
            return false;
        Image &slot = slots_[std::size_t(d[0] - 1)];
        // A store copies the whole current image and then stamps the slot's number and its
        // presence flag.
        slot = image_;
        slot[SlotNumberAt] = d[0];
        slot[SlotPresentAt] = 0xFF;
        currentPreset_ = d[0];
        return true;
    }
    case op::FactoryDefault:
        FactoryDefault();
        return true;
    case op::PresetName: {
        Bytes name(d);
        // A name is padded with spaces or cut to PresetNameSize; it goes into the current image
        // only, so it reaches a slot only through a later store.
        name.resize(PresetNameSize, ' ');
        std::copy(name.begin(), name.end(), image_.begin() + PresetNameAt);
        return true;
    }
    case op::CopyChannel:
        return has(2) && CopyOne(d[0], d[1]);
    case op::SetLock:
        if (!has(4))
            return false;
        // The new password is held in nextPassword_ until a disconnect, and the current session
        // stays unlocked.
        if (lockOnGoodbye_) {
            nextPassword_ = std::array<std::uint8_t, 4>{d[0], d[1], d[2], d[3]};
            return true;
        }
        password_ = std::array<std::uint8_t, 4>{d[0], d[1], d[2], d[3]};
        // An immediate change relocks the processor, so the very next edit needs a PassSubmit with
        // the new password.
        unlocked_ = false;
        return true;
    case op::Compressor:
        // channel, then the record in its image order
        if (!has(1 + CompressorSize) || !IsOutput(ch))
            return false;
        ForGroup(ch, [&](int i) { copy(1, CompressorSize, RecordAt(ch, i) + OutCompressor); });
        return true;
    case op::LowPass:
    case op::HighPass: {
        // channel, frequency index u16, slope
        if (!has(4) || !IsOutput(ch))
            return false;
        // Both codes share one payload; only the target fields differ. The two frequency bytes are
        // copied as raw payload bytes and the slope is one byte.
        const bool low = request.Code == op::LowPass;
        ForGroup(ch, [&](int i) {
            const std::size_t cut = RecordAt(ch, i) + OutCrossover;
            copy(1, 2, cut + (low ? LowPassFreq : HighPassFreq));
            image_[cut + (low ? LowPassSlope : HighPassSlope)] = d[3];
        });
        return true;
    }
    case op::Peq: {
        // channel, band, the band record in its image order, bypass
        if (!has(3 + BandSize) || !IsOutput(ch) || d[1] >= Bands)
            return false;
        const int band = d[1];
        // The bypass flag is the byte that follows the band record, which is why the length check
        // needs 3 + BandSize bytes.
        const bool bypass = d[2 + BandSize] != 0;
        ForGroup(ch, [&](int i) {
            copy(2, BandSize, RecordAt(ch, i) + OutBands + BandSize * std::size_t(band));
            // Each output has its own band bypass word, two bytes apart, and bit `band` marks that
            // band bypassed.
            SetBit(image_, BandBypassAt + 2 * std::size_t(i), band, bypass);
        });
        return true;
    }
    case op::Gain:
        if (!has(3))
            return false;
        ForGroup(ch, [&](int i) { copy(1, 2, RecordAt(ch, i) + (IsInput(ch) ? InGain : OutGain)); });
        return true;
    case op::Mute:
        if (!has(2))
            return false;
        // Each channel of the group gets its bit in the mute word of its side set or cleared.
        ForGroup(ch, [&](int i) { SetBit(image_, IsInput(ch) ? InputMuteAt : OutputMuteAt, i, d[1] != 0); });
        return true;
    case op::Polarity:
        if (!has(2))
            return false;
        ForGroup(ch, [&](int i) { PutWord(image_, RecordAt(ch, i) + (IsInput(ch) ? InPolarity : OutPolarity), d[1]); });
        return true;
    case op::Delay:
        if (!has(3) || !IsOutput(ch))
            return false;
        ForGroup(ch, [&](int i) { copy(1, 2, RecordAt(ch, i) + OutDelay); });
        return true;
    case op::WorkMode:
        if (!has(2))
            return false;
        PutWord(image_, WorkModeAt, d[0]);
        PutWord(image_, SineIndexAt, d[1]);
        return true;
    case op::Matrix:
        if (!has(2) || !IsOutput(ch))
            return false;
        // The matrix mask goes to the named channel only, not to its link group.
        PutWord(image_, RecordAt(ch, ch % 4) + OutMatrix, d[1]);
        return true;
    case op::Link:
        if (!has(2) || ch >= Channels)
            return false;
        // A link mask is written to the named channel only. It changes which channels later
        // grouped edits reach, through Group.
        PutWord(image_, RecordAt(ch, ch % 4) + (IsInput(ch) ? InLink : OutLink), d[1]);
        return true;
    case op::EqBypass: {
        // output channel, 0 or 1: the bypass of every output of its group
        if (!has(2) || !IsOutput(ch))
            return false;
        // The EQ bypass word holds one bit per output, and the whole group is set or cleared
        // together.
        const unsigned group = Group(ch) & 0x0F;
        const unsigned mask = WordOf(image_, EqBypassAt);
        PutWord(image_, EqBypassAt, std::uint16_t(d[1] != 0 ? (mask | group) : (mask & ~group)));
        return true;
    }
    case op::ChannelName:
        if (!has(1 + ChannelNameSize) || ch >= Channels)
            return false;
        copy(1, ChannelNameSize, RecordAt(ch, ch % 4) + (IsInput(ch) ? InName : OutName));
        return true;
    case op::Gate:
        // channel, then the record in its image order
        if (!has(1 + GateSize) || !IsInput(ch))
            return false;
        ForGroup(ch, [&](int i) { copy(1, GateSize, RecordAt(ch, i) + InGate); });
        return true;
    case op::InputSource:
        if (!has(2) || !IsInput(ch))
            return false;
        // For an input, ch equals its side index, so RecordAt(ch, ch) is the channel's own record.
        PutWord(image_, RecordAt(ch, ch) + InSource, d[1]);
        return true;
    case op::WorkingStatus:
        if (!has(1))
            return false;
        PutWord(image_, WorkStatusAt, d[0]);
        return true;
    case op::SetIp:
        // An IP change is taken only when it is addressed to the address-setting unit.
        if (!has(4) || request.Unit != op::SetIpUnit)
            return false;
        std::copy_n(d.begin(), 4, ip_.begin());
        return true;
    case op::SetId:
        if (!has(1) || d[0] < 1 || d[0] > 250)
            return false;
        // The ID changes at once; replies from here on, this Ack included, carry the new ID.
        unitId_ = d[0];
        return true;
    default:
        return false;
    }
}

// Copies the settings of one channel to another of the same side: an input's
// gate, gain, polarity, link mask and mute bit; an output's crossover, bands,
// compressor, gain, polarity, delay, band bypass word, mute bit and EQ bypass
// bit. Names, sources, matrix masks and an output's link mask stay.
bool SimProcessor::CopyOne(int from, int to)
{
    // Both channels must be on the same side and must differ, otherwise nothing is copied.
    const bool inputs = IsInput(from) && IsInput(to);
    const bool outputs = IsOutput(from) && IsOutput(to);
    if ((!inputs && !outputs) || from == to)
        return false;
    const int kFrom = from % 4;
    const int kTo = to % 4;
    // copyBit moves bit kFrom of the word at `at` to bit kTo of the same word.
    const auto copyBit = [&](std::size_t at) { SetBit(image_, at, kTo, (WordOf(image_, at) >> kFrom) & 1u); };
    const std::size_t src = RecordAt(from, kFrom);
    const std::size_t dst = RecordAt(to, kTo);
    if (inputs) {
        copyBit(InputMuteAt);
        // The range runs from the gate to the record end, so the fields the header comment names
        // all lie after the name and source.
        std::copy(image_.begin() + std::ptrdiff_t(src + InGate), image_.begin() + std::ptrdiff_t(src + InputSize),
                  image_.begin() + std::ptrdiff_t(dst + InGate));
    } else {
        PutWord(image_, BandBypassAt + 2 * std::size_t(kTo), WordOf(image_, BandBypassAt + 2 * std::size_t(kFrom)));
        copyBit(OutputMuteAt);
        copyBit(EqBypassAt);
        // The range stops at OutLink, so the link mask and the fields that come before the
        // crossover stay as they were.
        std::copy(image_.begin() + std::ptrdiff_t(src + OutCrossover), image_.begin() + std::ptrdiff_t(src + OutLink),
                  image_.begin() + std::ptrdiff_t(dst + OutCrossover));
    }
    return true;
}

// Level reply: three bytes per channel, then the limiter flags. A channel's
// level is b1 * 2^24 + b0 * 2^16 + b2 * 2^8, 2^27 being 0 dB. Each channel
// sweeps up and down between about -75 and +5 dB, each at its own phase, so
// meters move; a muted channel reads as silent (FF FF FF).
Bytes SimProcessor::Levels()
{
    // Each call advances the sweep by one tick, whichever client is polling.
    const unsigned tick = levelTick_++;
    Bytes levels(3 * Channels + 1, 0);
    for (int c = 0; c < Channels; ++c) {
        const std::size_t at = 3 * std::size_t(c);
        if (Muted(c)) {
            levels[at] = levels[at + 1] = levels[at + 2] = 0xFF;
            continue;
        }
        // The phase steps by 3 per tick, and channels are offset by 17. At tick 0, channel 1 has
        // phase 17 and reads -41 dB, while channel 3 has phase 51, so 80 - 51 = 29, and it reads
        // -17 dB.
        const unsigned phase = (tick * 3 + unsigned(c) * 17) % 80;
        const double db = -75.0 + 2.0 * (phase < 40 ? phase : 80 - phase);
        // The level is scaled so that 0 dB gives 2^27: then b1 = 8 and b0 = b2 = 0. At -75 dB the
        // value is about 23868, so only b2 is nonzero, with a value of 93.
        const double value = std::clamp(std::ldexp(std::pow(10.0, db / 20.0), 27), 0.0, 4294967040.0);
        const std::uint32_t v = std::uint32_t(value);
        levels[at] = std::uint8_t(v >> 16);     // b0
        levels[at + 1] = std::uint8_t(v >> 24); // b1
        levels[at + 2] = std::uint8_t(v >> 8);  // b2
        // A limiter flag is set only while an output is above 0 dB and its compressor ratio byte
        // is nonzero; bit c - 4 marks output c.
        if (IsOutput(c) && db > 0.0 && image_[RecordAt(c, c - 4) + OutCompressor + Ratio] != 0)
            levels[3 * Channels] |= std::uint8_t(1u << (c - 4));
    }
    return levels;
}

} // namespace procsim
