// The simulated processor: any request bytes get at most one well-formed
// reply, block replies carry the image they describe, and an editor's image
// read back from it block by block is the processor's own.

#include <fuzzer/FuzzedDataProvider.h>

#include "connection/protocol/lcmd.h"
#include "connection/protocol/lunitcontrol.h"
#include "fuzzsupport.h"
#include "simprocessor.h"

namespace {

using procsim::Bytes;

void CheckReply(const Bytes &r, uint8_t unit)
{
    if (r.empty())
        return;
    FUZZ_CHECK(r.size() >= 9 && r.size() <= 60); // the editor takes replies of up to 60 bytes
    FUZZ_CHECK(r[0] == FrameDle && r[1] == FrameStx && r[2] == unit && r[3] == 0);
    FUZZ_CHECK(r.size() == size_t(FrameLengthForLen(r[4])));
    FUZZ_CHECK(r[r.size() - 3] == FrameDle && r[r.size() - 2] == FrameEtx);
    uint8_t check = 0;
    for (size_t i = 0; i + 1 < r.size(); ++i)
        check ^= r[i];
    FUZZ_CHECK(r.back() == check);
}

Bytes Request(uint8_t unit, uint8_t code, const Bytes &payload)
{
    LCmd r(unit, code);
    r.Data = payload;
    return LCmd::Pack(r, true);
}

// Codes the editor sends, so that most structured requests mean something.
const uint8_t Codes[] = {MCS_CONNECT, MCS_GET_MODEL, MCS_GET_STATUS, MCS_READ_ALL, MCS_GET_PRESET_NUMBER,
                         MCS_READ_PRESET_NAME, MCS_READ_BLOCK, MCS_RECALL_PRESET, MCS_STORE_PRESET,
                         MCS_SELECT_PRESET, MCS_READ_PRESET_PAGE, MCS_FACTORY_DEFAULT, MCS_DOWNLOAD,
                         MCS_PRESETNAME, MCS_GAIN, MCS_PEQ, MCS_COMP, MCS_GATE, MCS_DELAY, MCS_MATRIX,
                         MCS_LINK, MCS_MUTE, MCS_POLARITY, MCS_CHANNEL_NAME, MCS_HIGH_PASS, MCS_LOW_PASS,
                         MCS_COPY_CHANNEL, MCS_READ_EEPROM, MCS_WRITE_EEPROM, MCS_GET_LEVELS, MCS_SET_LOCK,
                         MCS_PASS_SUBMIT, MCS_SET_ID, MCS_SET_IP, MCS_POLL};

std::vector<fuzz::Seed> Seeds()
{
    // Structured: one selector byte (even: a packed request; odd: raw bytes),
    // then the code index and payload.
    return {
        {0, 14, 3, 4, 200, 0},                                  // gain of output 1
        {0, 15, 9, 5, 2, 100, 0, 170, 0, 40, 1, 0, 0, 6, 2, 8}, // a band, then block 8
        {0, 8, 1, 0, 11, 0, 6, 1, 3},                           // store U01, recall, block 3
        {1, 9, 0x10, 0x02, 0x00, 0x01, 0x01, 0x12, 0x10, 0x03, 0x00},
    };
}

} // namespace

FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    procsim::SimProcessor sim;
    const uint8_t unit = uint8_t(sim.UnitId());
    long handled = 0;
    while (in.remaining_bytes() > 0 && handled < 200) {
        Bytes frame;
        const uint8_t selector = in.ConsumeIntegral<uint8_t>();
        if (selector % 2 == 0) {
            const uint8_t code = Codes[in.ConsumeIntegralInRange<size_t>(0, std::size(Codes) - 1)];
            frame = Request(selector % 4 == 0 ? unit : in.ConsumeIntegral<uint8_t>(), code,
                            in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 55)));
        } else {
            frame = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 80));
        }
        const Bytes reply = sim.Handle(frame);
        ++handled;
        FUZZ_CHECK(sim.FramesSeen() == handled);
        CheckReply(reply, uint8_t(sim.UnitId()));

        const std::optional<procsim::Request> request = procsim::ReadRequest(frame);
        if (!request)
            FUZZ_CHECK(reply.empty());
        if (request && !reply.empty() && request->Code == MCS_READ_BLOCK && !request->Data.empty()) {
            // A block reply: its index, then the 50 image bytes of that block.
            const LCmd r(reply, true);
            FUZZ_CHECK(r.Code == MCS_IMAGE_BLOCK && r.Data.size() == 51 && r.Data[0] == request->Data[0]);
            for (size_t i = 0; i < 50; ++i) {
                const size_t at = 50 * size_t(r.Data[0]) + i;
                FUZZ_CHECK(r.Data[1 + i] == (at < 430 ? sim.CurrentImage()[at] : 0));
            }
        }
    }

    // Whatever it went through, the editor's read gives back its image.
    LUnitControl editor;
    for (int b = 0; b < ChunkCount; ++b) {
        const Bytes reply = sim.Handle(Request(uint8_t(sim.UnitId()), MCS_READ_BLOCK, {uint8_t(b)}));
        FUZZ_CHECK(!reply.empty());
        FUZZ_CHECK(editor.ReceivePresetChunk(LCmd(reply, true).Data));
    }
    FUZZ_CHECK(std::equal(editor.Image().begin() + 2, editor.Image().end(), sim.CurrentImage().begin() + 2));

    // The processor side's stream cutter on the raw input.
    procsim::StreamAssembler stream;
    for (const Bytes &f : stream.Feed(data, size)) {
        FUZZ_CHECK(f.size() >= 9 && f[0] == FrameDle && f[1] == FrameStx);
        FUZZ_CHECK(f.size() == size_t(FrameLengthForLen(f[4])));
    }
    FUZZ_CHECK(stream.PendingSize() <= size_t(FrameLengthForLen(255)));
    return 0;
}
