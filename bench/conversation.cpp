// Conversation figures: the handling of one level reply (the most frequent
// traffic, every 300 ms), and the load of a preset file into the image with
// its 125 records.

#include "bench.h"
#include "nodialogs.h"
#include "nolinks.h"
#include "simframes.h"
#include "connection/conversation/connection.h"

namespace {

// A window that shows nothing.
class QuietHost : public ConnectionHost
{
public:
    void ShowUnitParameters() override {}
    // Adds the first segment of each reading to Lit and counts the call in Shown; Conversation
    // compares Shown before and after timing to tell whether any reply reached the host.
    void ShowLevels(const LevelReading &levels) override
    {
        Lit += levels.Segments[0];
        ++Shown;
    }
    void ClearLevels() override {}
    void ShowInputSwitch(bool) override {}
    void ResetBandSelection() override {}
    void ShowOnline(const QString &) override {}
    void ShowOffline() override {}
    void SetAddressListEnabled(bool) override {}
    void SetLinkButtonEnabled(bool) override {}
    void SetConnectCaption(bool) override {}
    void SetMainWindowEnabled(bool) override {}
    void ShowUnitId(int) override {}
    void ShowPresetLabels(int, const QByteArray &) override {}
    void InvalidateOverlays(int) override {}
    long Lit = 0;
    long Shown = 0;
};

// Counts the records a preset load sends.
class CountingHost : public LUnitHost
{
public:
    // The unit id is always 1 and the host never reports updating, so a load is never held back on
    // either.
    int GetUnitId() const override { return 1; }
    bool IsUpdating() const override { return false; }
    // Packs every record and adds its packed length to Bytes, so the cost of packing is part of
    // the timed load; the two flags are ignored.
    void SendCommand(const LCmd &record, bool, bool) override { Bytes += LCmd::Pack(record, true).size(); }
    void InvalidateOverlays(int) override {}
    void SetRecallPresetName(int, const ByteVector &) override {}
    void SetStorePresetName(int, const ByteVector &) override {}
    size_t Bytes = 0;
};

void Conversation()
{
    QuietHost host;
    bench::SilentDialogs<ConnectionDialogs> dialogs;
    bench::ReplyLinks links;
    Connection conn(host, dialogs, links);
    // The reply arrives through a serial link, as the processor's would.
    conn.SetComPortName(QStringLiteral("/dev/bench"));
    // The connection opens through ReplyLinks, and Deliver later feeds replies into the link it
    // created.
    conn.ConnectCom();
    ByteVector levels;
    // Twenty-five level bytes, with i * 37 wrapped to eight bits: for example i = 7 gives 259,
    // stored as 3.
    for (int i = 0; i < 25; ++i)
        levels.push_back(uint8_t(i * 37));
    // The reply carries the conversation's own unit id and the get-levels command, which is what
    // the conversation accepts as a level reply.
    const ByteVector reply = procsim::PackReply(uint8_t(conn.GetUnitId()), MCS_GET_LEVELS, levels);
    const long shownBefore = host.Shown;
    bench::report("conversation_level_reply",
                  bench::meanMicros([&] { links.Deliver(reply, MCS_GET_LEVELS); }), "us");
    // The figure is printed even when no reply reached ShowLevels; this warning on stderr marks it
    // as meaningless.
    if (host.Shown == shownBefore)
        std::fprintf(stderr, "conversation_level_reply: the replies reached no meter\n");

    LUnitControl image;
    CountingHost counter;
    const QByteArray file = PresetFileBytes(LUnitControl::DefaultImage());
    // Skips the file's magic header and covers exactly PresetBodySize bytes after it, which is the
    // part ApplyPresetBytes reads.
    const ByteSpan body(reinterpret_cast<const uint8_t *>(file.constData()) + FileMagicSize, PresetBodySize);
    bench::report("conversation_preset_file_load",
                  bench::meanMicros([&] { ApplyPresetBytes(image, counter, body); }), "us");
}

bench::Register reg("conversation", Conversation);

} // namespace
