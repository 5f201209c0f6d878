// Frames: any received bytes parse without reaching past them, and a record
// packs to a well-framed frame that parses back to the same code and payload.

#include <fuzzer/FuzzedDataProvider.h>

#include "connection/protocol/lcmd.h"
#include "fuzzsupport.h"

namespace {

// 10 02 00 unit LEN code payload 10 03 check, LEN = payload + 1 kept in a byte.
void CheckPacked(const ByteVector &f, uint8_t unit, uint8_t code, ByteSpan payload)
{
    FUZZ_CHECK(f.size() == payload.size() + FrameOverhead);
    FUZZ_CHECK(f[0] == FrameDle && f[1] == FrameStx && f[2] == 0 && f[3] == unit);
    FUZZ_CHECK(f[4] == uint8_t(payload.size() + 1) && f[5] == code);
    FUZZ_CHECK(std::equal(payload.begin(), payload.end(), f.begin() + FramePayloadOffset));
    FUZZ_CHECK(f[f.size() - 3] == FrameDle && f[f.size() - 2] == FrameEtx);
    uint8_t check = 0;
    for (size_t i = 0; i + 1 < f.size(); ++i)
        check ^= f[i];
    FUZZ_CHECK(f.back() == check);
    // Parsed back: the code, and the payload as far as LEN can say it.
    const LCmd back(f, true);
    FUZZ_CHECK(back.Code == code && back.Unit == 0);
    // LEN wraps beyond 254 payload bytes; the parser reads as far as LEN says.
    const size_t len = (payload.size() + 1) % 256;
    const size_t said = len > 1 ? len - 1 : 0;
    FUZZ_CHECK(back.Data == ByteVector(payload.begin(), payload.begin() + std::ptrdiff_t(said)));
}

std::vector<fuzz::Seed> Seeds()
{
    std::vector<fuzz::Seed> seeds;
    seeds.push_back(LCmd::Pack(CM_MCS_CMD(1, MCS_DISCOVER), true));
    seeds.push_back(LCmd::Pack(CM_MCS_GAIN(1, 4, 280), true));
    seeds.push_back(LCmd::Pack(CM_MCS_PEQ(7, 5, 3, PeqBandRecord{120, 170, 40, 1}, true), true));
    const uint8_t page[50] = {1, 2, 3, 0x10, 0x02, 0x10, 0x03};
    seeds.push_back(LCmd::Pack(CM_MCS_DOWNLOAD(1, 4, 2, 50, ByteSpan(page, 50)), true));
    return seeds;
}

} // namespace

FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input as a received frame.
    const ByteSpan bytes(data, size);
    const LCmd parsed(bytes, true);
    const bool accepted = size >= 4 && data[0] == FrameDle && data[1] == FrameStx &&
                          data[size - 3] == FrameDle && data[size - 2] == FrameEtx;
    const size_t room = accepted ? (size >= 9 ? size - 9 : 0) : (size > 6 ? size - 6 : 0);
    FUZZ_CHECK(parsed.Data.size() <= room);
    FUZZ_CHECK(std::equal(parsed.Data.begin(), parsed.Data.end(), data + FramePayloadOffset));
    FUZZ_CHECK(parsed.Code == (accepted ? (size > 5 ? data[5] : 0) : (size ? data[0] : 0)));
    if (accepted && size == size_t(FrameLengthForLen(data[4])) && size >= 9) {
        // A whole frame repacks to itself, but for byte 2 (0 in a request) and
        // the check byte, which the parser does not read.
        LCmd again = parsed;
        again.Unit = data[3];
        ByteVector f = LCmd::Pack(again, true);
        FUZZ_CHECK(f.size() == size);
        FUZZ_CHECK(std::equal(f.begin() + 3, f.end() - 1, data + 3));
    }

    // The input as the fields of records.
    FuzzedDataProvider in(data, size);
    const uint8_t unit = in.ConsumeIntegral<uint8_t>();
    const uint8_t code = in.ConsumeIntegral<uint8_t>();
    const uint8_t ch = in.ConsumeIntegral<uint8_t>();
    const int word = in.ConsumeIntegral<int>();
    {
        CM_MCS_GAIN gain(unit, ch, word);
        CheckPacked(LCmd::Pack(gain, true), unit, MCS_GAIN, gain.Data);
        FUZZ_CHECK(gain.Data == ByteVector({ch, uint8_t(word), uint8_t(word >> 8)}));
        const PeqBandRecord peq{in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(),
                                in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>()};
        CM_MCS_PEQ band(unit, ch, in.ConsumeIntegral<uint8_t>(), peq, in.ConsumeBool());
        FUZZ_CHECK(band.Data.size() == 9);
        CheckPacked(LCmd::Pack(band, true), unit, MCS_PEQ, band.Data);
        const ByteVector name = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 20));
        CM_MCS_CHANNEL_NAME channelName(unit, ch, name);
        FUZZ_CHECK(channelName.Data.size() == 9);
        CheckPacked(LCmd::Pack(channelName, true), unit, MCS_CHANNEL_NAME, channelName.Data);
        CM_MCS_PRESETNAME presetName(unit, name);
        FUZZ_CHECK(presetName.Data.size() == 14);
        const int count = in.ConsumeIntegralInRange<int>(-5, 60);
        const ByteVector page = in.ConsumeBytes<uint8_t>(size_t(std::max(count, 0)));
        if (page.size() == size_t(std::max(count, 0))) {
            CM_MCS_DOWNLOAD download(unit, ch, code, count, page);
            FUZZ_CHECK(download.Data.size() == 2 + page.size());
            const ByteVector f = LCmd::Pack(download, true);
            CheckPacked(f, unit, MCS_DOWNLOAD, download.Data);
        }
    }
    LCmd any(unit, code);
    any.Data = in.ConsumeRemainingBytes<uint8_t>();
    if (any.Data.size() > 300)
        any.Data.resize(300);
    CheckPacked(LCmd::Pack(any, true), unit, code, any.Data);
    return 0;
}
