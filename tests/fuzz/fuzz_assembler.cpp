// The frame assembler of each link profile: every frame handed on starts
// 10 02 and is exactly LEN + 8 bytes long, the bytes held never exceed one
// frame, and noise that holds no 10 02 start never hides the frame after it.

#include "connection/links/linkengine.h"
#include "fuzzsupport.h"

namespace {

struct Profile
{
    const char *name;
    LinkProfile profile;
};
const Profile Profiles[] = {{"serial", SerialLinkProfile}, {"usb", UsbLinkProfile}, {"network", NetLinkProfile}};

LinkFrame Reply(uint8_t unit, uint8_t code, const ByteVector &payload)
{
    LCmd r(unit, code);
    r.Data = payload;
    LinkFrame f = LCmd::Pack(r, true);
    f[2] = unit; // a reply names the processor in byte 2
    f.back() ^= unit;
    return f;
}

void CheckFraming(const LinkFrame &f, const LinkProfile &p)
{
    FUZZ_CHECK(f.size() >= 2 && f[0] == FrameDle && f[1] == FrameStx);
    FUZZ_CHECK(f.size() >= 5 && f.size() == size_t(FrameLengthForLen(f[4])));
    FUZZ_CHECK(f.size() >= p.LengthTestFrom);
}

bool HasStart(const uint8_t *data, size_t size)
{
    for (size_t i = 0; i + 1 < size; ++i)
        if (data[i] == FrameDle && data[i + 1] == FrameStx)
            return true;
    return false;
}

std::vector<fuzz::Seed> Seeds()
{
    ByteVector block(51, 0x10);
    block[0] = 3;
    const LinkFrame a = Reply(1, MCS_IMAGE_BLOCK, block);
    const LinkFrame b = Reply(1, MCS_GET_PRESET_NUMBER, {5});
    std::vector<fuzz::Seed> seeds{a, b};
    fuzz::Seed noisy = {0x10, 0x03, 0x02, 0x55, 0x10};
    noisy.insert(noisy.end(), a.begin(), a.end());
    noisy.insert(noisy.end(), b.begin(), b.end());
    seeds.push_back(noisy);
    seeds.push_back({0x10, 0x02, 0x07, 0x00, 0x00, 0x01, 0x10, 0x03, 0x00});
    return seeds;
}

} // namespace

FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const LinkFrame known = Reply(1, MCS_GET_PRESET_NUMBER, {5, 0x10, 0x02});
    for (const Profile &p : Profiles) {
        FrameAssembler assembler(p.profile.LengthTestFrom);
        std::vector<LinkFrame> frames;
        for (size_t i = 0; i < size; ++i) {
            assembler.Feed(data[i], frames);
            // At most one frame's worth is ever held.
            FUZZ_CHECK(assembler.Partial().size() < size_t(FrameLengthForLen(255)));
        }
        for (const LinkFrame &f : frames)
            CheckFraming(f, p.profile);

        // The same bytes as noise before a valid reply: when they hold no
        // 10 02 start, the reply comes through whole and alone.
        if (!HasStart(data, size)) {
            FrameAssembler clean(p.profile.LengthTestFrom);
            std::vector<LinkFrame> out;
            for (size_t i = 0; i < size; ++i)
                clean.Feed(data[i], out);
            for (uint8_t b : known)
                clean.Feed(b, out);
            FUZZ_CHECK(out.size() == 1 && out[0] == known);
            FUZZ_CHECK(clean.Partial().empty());
        }

        // And through the engine that the links drive: each frame ends the
        // wait, so no time-out writes anything until the next frame is
        // written; without a frame the poll is still outstanding and the
        // time-out writes it again.
        LinkEngine engine(p.profile);
        const LinkFrame poll = PollFrameFor(1);
        engine.Transmit(poll, false, 0);
        engine.TakePendingSend();
        std::vector<LinkFrame> viaEngine;
        engine.OnBytes(data, size, viaEngine);
        FUZZ_CHECK(viaEngine == frames);
        const LinkEngine::TimeoutAction timeout = engine.OnTimeout();
        if (frames.empty()) {
            FUZZ_CHECK(timeout.What == LinkEngine::TimeoutAction::Resend && timeout.Frame == poll);
            continue;
        }
        FUZZ_CHECK(timeout.What == LinkEngine::TimeoutAction::None);
        FUZZ_CHECK(!engine.SendNext(0));
        const LinkFrame next = PollFrameFor(2);
        FUZZ_CHECK(engine.Transmit(next, false, 0));
        FUZZ_CHECK(engine.OnTimeout().What == LinkEngine::TimeoutAction::None);
        FUZZ_CHECK(engine.TakePendingSend() == next);
    }
    return 0;
}
