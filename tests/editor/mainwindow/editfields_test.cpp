// Every per-channel edit of the window changes the image field it names and
// no other, on every channel, and sends exactly the frame that carries it.
// The truth here is written out by hand: image offsets as numbers (input k's
// record at 16 + 24k, output k's at 112 + 74k) and frames byte by byte.

#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <map>

#include "edit_fixture.h"
#include "controls/panels/peqpanelbase.h"
#include "editor/kit/tcombobox.h"
#include "support/testbytes.h"
#include "controls/panels/peqrows.h"

using namespace wintest;

namespace {

using Field = std::map<int, int>; // image offset -> byte value

// The image offset of a byte in input k's or output k's record.
constexpr int In(int k, int at)
{
    return 16 + 24 * k + at;
}
constexpr int Out(int k, int at)
{
    return 112 + 74 * k + at;
}
// A 16-bit value at `offset`, low byte first.
void Word(Field &f, int offset, int value)
{
    f[offset] = value & 0xFF;
    f[offset + 1] = (value >> 8) & 0xFF;
}
const char Letter[] = "ABCD";

class EditFields : public EditTest
{
public:
    void SetUp() override
    {
        EditTest::SetUp();
        // Cut slopes that differ from the bypass code, so that a cut edit
        // shows which slope it carries.
        Offline([](LUnitControl &im) {
            for (int c = 4; c <= 7; ++c) {
                CrossoverRecord k = im.GetCrossover(c);
                k.HighPassSlope = 3;
                k.LowPassSlope = 8;
                im.SetHighPass(c, k);
                im.SetLowPass(c, k);
            }
        });
        Refill();
        Settle();
    }

    using EditTest::Handshake;
    using EditTest::StatusThenLevels;
    template <class T>
    T *Control(const QString &name) { return Get<T>(name); }
    QString Name(const char *prefix, int c) const
    {
        return QLatin1String(prefix) + (c < 4 ? QString(QLatin1Char(Letter[c])) : QString::number(c - 3));
    }
    TFader *FaderOf(const char *prefix, int c) { return Get<TFader>(Name(prefix, c)); }
    TToggleButton *ButtonOf(const char *prefix, int c) { return Get<TToggleButton>(Name(prefix, c)); }
    // Selects band r of output c by its button, as the user does first.
    void SelectBand(int c, int r) { Get<TToggleButton>(QStringLiteral("rzbEq%1Out%2").arg(r + 1).arg(c - 3))->click(); }
    // Band r of output c selected by its button, then `key` on that button,
    // which the selection gave the focus.
    void KeyOnBandButton(int c, int r, Qt::Key key)
    {
        SelectBand(c, r);
        QTest::keyClick(Get<TToggleButton>(QStringLiteral("rzbEq%1Out%2").arg(r + 1).arg(c - 3)), key);
    }
    QPushButton *BandBypass(int c, int r) { return BypassButton(Peq(c), r); }
    // Band r's type on output c's panel, chosen in its open list.
    void ChooseType(int c, int r, int type)
    {
        for (auto *list : Peq(c)->findChildren<PeqTypeList *>())
            if (list->row() == r)
                return Choose(list, type);
        ADD_FAILURE() << "no type list for band " << r;
    }
    // A choice in a slope list, made in its open list with the keyboard.
    void ChooseSlope(TComboBox *list, int entry) { Choose(list, entry); }
    // A choice in a list, made in its open list with the keyboard.
    void Choose(QComboBox *list, int entry)
    {
        list->showPopup();
        list->view()->setCurrentIndex(list->model()->index(entry, 0));
        QTest::keyClick(list->view(), Qt::Key_Return);
    }
};

// One edit: what the user does on channel c, the image bytes that change
// (everything else must stay) and the frame sent, `count` times.
struct EditCase
{
    const char *Name;
    bool Outputs; // the channels it runs on: outputs 4..7, else inputs 0..3
    std::function<void(EditFields &, int c)> Act;
    std::function<Field(int c)> Changes;
    int Code;
    std::function<ByteVector(int c)> Payload;
    int Count = 1;
    // What brings the control on screen, before the edits are counted.
    std::function<void(EditFields &)> Before = {};
};
void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.Name;
}

class EachEdit : public EditFields, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(EachEdit, ChangesItsFieldAndSendsIt)
{
    const EditCase &e = GetParam();
    if (e.Before)
        e.Before(*this);
    for (int c = e.Outputs ? 4 : 0; c < (e.Outputs ? 8 : 4); ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        // The whole edit counts, a band's selection before it included: the
        // selection itself sends and changes nothing.
        const ByteVector before = ImageBytes();
        const size_t from = Mark();
        e.Act(*this, c);
        Settle();
        const ByteVector after = ImageBytes();
        const Field want = e.Changes(c);
        for (int i = 0; i < 430; ++i) {
            const auto it = want.find(i);
            EXPECT_EQ(int(after[size_t(i)]), it == want.end() ? int(before[size_t(i)]) : it->second)
                << "image byte " << i << (it == want.end() ? " (not this edit's)" : " (this edit's)");
        }
        // A request to unit 1, the recording link's processor.
        const ByteVector frame = HandFrame(0x00, 0x01, uint8_t(e.Code), e.Payload(c));
        EXPECT_EQ(FramesSince(from), std::vector<ByteVector>(size_t(e.Count), frame));
    }
}

// Default image values that travel with an edited field: a gate is attack
// 49, release 499, hold 99, threshold 0; a compressor ratio 0, knee 0,
// attack 49, release 499, threshold 220; band r at gain 120, Q 25, type 0 and
// frequency 31, 71, 118, 161, 200, 240, 270; cuts at 0 and 300.
const int BandFreq[] = {31, 71, 118, 161, 200, 240, 270};

ByteVector Gate(int c, int attack, int release, int hold, int threshold)
{
    return Bytes({c, attack & 0xFF, attack >> 8, release & 0xFF, release >> 8, hold & 0xFF, hold >> 8,
                  threshold & 0xFF, threshold >> 8});
}
ByteVector Comp(int c, int ratio, int knee, int attack, int release, int threshold)
{
    return Bytes({c, ratio, knee, attack & 0xFF, attack >> 8, release & 0xFF, release >> 8, threshold & 0xFF,
                  threshold >> 8});
}
ByteVector Band(int c, int r, int gain, int freq, int q)
{
    return Bytes({c, r, gain & 0xFF, gain >> 8, freq & 0xFF, freq >> 8, q, 0, 0});
}
Field Words(int offset, int value)
{
    Field f;
    Word(f, offset, value);
    return f;
}
// A mask bit of channel c, together with the bits of the channels edited
// before it (the channels of a side are edited lowest first).
int Upto(int c)
{
    return (2 << (c % 4)) - 1;
}
// A value that differs per channel, so that a mix-up of channels shows.
int Per(int c, int base, int step = 7)
{
    return base + step * (c % 4);
}

const EditCase Edits[] = {
    // ---- channel strips ----
    {"InputGainFader", false, [](EditFields &t, int c) { t.FaderOf("isGainBackupIn", c)->SetPosition(Per(c, -100)); },
     [](int c) { return Words(In(c, 18), Per(c, 180)); }, 0x34,
     [](int c) { return Bytes({c, Per(c, 180) & 0xFF, Per(c, 180) >> 8}); }},
    // An output fader stores through its mirror first: the same frame twice.
    {"OutputGainFaderGainPage", true,
     [](EditFields &t, int c) { t.FaderOf("isGainBackupOut", c)->SetPosition(Per(c, 50)); },
     [](int c) { return Words(Out(c - 4, 66), Per(c, 330)); }, 0x34,
     [](int c) { return Bytes({c, Per(c, 330) & 0xFF, Per(c, 330) >> 8}); }, 2},
    {"OutputGainFaderOutputPage", true, [](EditFields &t, int c) { t.FaderOf("isGainOut", c)->SetPosition(Per(c, -250)); },
     [](int c) { return Words(Out(c - 4, 66), Per(c, 30)); }, 0x34,
     [](int c) { return Bytes({c, Per(c, 30), 0}); }, 2},
    {"InputMute", false, [](EditFields &t, int c) { t.ButtonOf("rzbMuteBackupIn", c)->click(); },
     [](int c) { return Field{{408, Upto(c)}}; }, 0x35, [](int c) { return Bytes({c, 1}); }},
    {"OutputMuteGainPage", true, [](EditFields &t, int c) { t.ButtonOf("rzbMuteBackupOut", c)->click(); },
     [](int c) { return Field{{410, Upto(c)}}; }, 0x35, [](int c) { return Bytes({c, 1}); }},
    {"OutputMuteOutputPage", true, [](EditFields &t, int c) { t.ButtonOf("rzbMuteOut", c)->click(); },
     [](int c) { return Field{{410, Upto(c)}}; }, 0x35, [](int c) { return Bytes({c, 1}); }},
    {"InputPolarity", false, [](EditFields &t, int c) { t.ButtonOf("rzbPhaseBackupIn", c)->click(); },
     [](int c) { return Words(In(c, 20), 1); }, 0x36, [](int c) { return Bytes({c, 1}); }},
    {"OutputPolarityGainPage", true, [](EditFields &t, int c) { t.ButtonOf("rzbPhaseBackupOut", c)->click(); },
     [](int c) { return Words(Out(c - 4, 68), 1); }, 0x36, [](int c) { return Bytes({c, 1}); }},
    {"OutputPolarityOutputPage", true, [](EditFields &t, int c) { t.ButtonOf("rzbPhaseOut", c)->click(); },
     [](int c) { return Words(Out(c - 4, 68), 1); }, 0x36, [](int c) { return Bytes({c, 1}); }},

    // ---- noise gate: each time and the level ----
    {"GateThreshold", false, [](EditFields &t, int c) { t.FaderOf("isGateThresholdIn", c)->SetPosition(Per(c, -60)); },
     [](int c) { return Words(In(c, 16), Per(c, 120)); }, 0x3E,
     [](int c) { return Gate(c, 49, 499, 99, Per(c, 120)); }},
    {"GateAttack", false, [](EditFields &t, int c) { t.FaderOf("isGateAttackIn", c)->SetPosition(Per(c, 200)); },
     [](int c) { return Words(In(c, 10), Per(c, 200)); }, 0x3E,
     [](int c) { return Gate(c, Per(c, 200), 499, 99, 0); }},
    {"GateRelease", false, [](EditFields &t, int c) { t.FaderOf("isGateReleaseIn", c)->SetPosition(Per(c, 2000)); },
     [](int c) { return Words(In(c, 12), Per(c, 2000)); }, 0x3E,
     [](int c) { return Gate(c, 49, Per(c, 2000), 99, 0); }},
    {"GateHold", false, [](EditFields &t, int c) { t.FaderOf("isGateHoldIn", c)->SetPosition(Per(c, 500)); },
     [](int c) { return Words(In(c, 14), Per(c, 500)); }, 0x3E,
     [](int c) { return Gate(c, 49, 499, Per(c, 500), 0); }},

    // ---- compressor: each time and level, the ratio and the knee ----
    {"CompThreshold", true, [](EditFields &t, int c) { t.FaderOf("isCompThresholdOut", c)->SetPosition(Per(c, -50)); },
     [](int c) { return Words(Out(c - 4, 64), Per(c, 130)); }, 0x30,
     [](int c) { return Comp(c, 0, 0, 49, 499, Per(c, 130)); }},
    {"CompAttack", true, [](EditFields &t, int c) { t.FaderOf("isCompAttackOut", c)->SetPosition(Per(c, 300)); },
     [](int c) { return Words(Out(c - 4, 60), Per(c, 300)); }, 0x30,
     [](int c) { return Comp(c, 0, 0, Per(c, 300), 499, 220); }},
    {"CompRelease", true, [](EditFields &t, int c) { t.FaderOf("isCompReleaseOut", c)->SetPosition(Per(c, 2500)); },
     [](int c) { return Words(Out(c - 4, 62), Per(c, 2500)); }, 0x30,
     [](int c) { return Comp(c, 0, 0, 49, Per(c, 2500), 220); }},
    {"CompRatio", true, [](EditFields &t, int c) { t.Control<TUpDown>(t.Name("udCompRatioOut", c))->SetPosition(Per(c, 4, 3)); },
     [](int c) { return Field{{Out(c - 4, 58), Per(c, 4, 3)}}; }, 0x30,
     [](int c) { return Comp(c, Per(c, 4, 3), 0, 49, 499, 220); }},
    {"CompKnee", true, [](EditFields &t, int c) { t.Control<TUpDown>(t.Name("udCompKneeOut", c))->SetPosition(Per(c, 3, 3)); },
     [](int c) { return Field{{Out(c - 4, 59), Per(c, 3, 3)}}; }, 0x30,
     [](int c) { return Comp(c, 0, Per(c, 3, 3), 49, 499, 220); }},

    // ---- equaliser: each bar of a band, on the first, a middle and the last band ----
    {"EqGainBarBand1", true,
     [](EditFields &t, int c) {
         t.SelectBand(c, 0);
         t.FaderOf("isEqGainOut", c)->SetPosition(Per(c, 150));
     },
     [](int c) { return Words(Out(c - 4, 16), Per(c, 150)); }, 0x33,
     [](int c) { return Band(c, 0, Per(c, 150), BandFreq[0], 25); }},
    {"EqFreqBarBand4", true,
     [](EditFields &t, int c) {
         t.SelectBand(c, 3);
         t.FaderOf("isEqFreqOut", c)->SetPosition(Per(c, 100));
     },
     [](int c) { return Words(Out(c - 4, 16 + 18 + 2), Per(c, 100)); }, 0x33,
     [](int c) { return Band(c, 3, 120, Per(c, 100), 25); }},
    {"EqQBarBand7", true,
     [](EditFields &t, int c) {
         t.SelectBand(c, 6);
         t.FaderOf("isEqBwOut", c)->SetPosition(Per(c, 40));
     },
     [](int c) { return Field{{Out(c - 4, 16 + 36 + 4), Per(c, 40)}}; }, 0x33,
     [](int c) { return Band(c, 6, 120, BandFreq[6], Per(c, 40)); }},
    {"EqGainBarBand7", true,
     [](EditFields &t, int c) {
         t.SelectBand(c, 6);
         t.FaderOf("isEqGainOut", c)->SetPosition(Per(c, 60));
     },
     [](int c) { return Words(Out(c - 4, 16 + 36), Per(c, 60)); }, 0x33,
     [](int c) { return Band(c, 6, Per(c, 60), BandFreq[6], 25); }},
    // The band keys on the selected band's button step its bars.
    {"BandKeyRightBand5", true, [](EditFields &t, int c) { t.KeyOnBandButton(c, 4, Qt::Key_Right); },
     [](int c) { return Words(Out(c - 4, 16 + 24 + 2), 201); }, 0x33,
     [](int c) { return Band(c, 4, 120, 201, 25); }},
    {"BandKeyPlusBand6", true, [](EditFields &t, int c) { t.KeyOnBandButton(c, 5, Qt::Key_Plus); },
     [](int c) { return Field{{Out(c - 4, 16 + 30 + 4), 26}}; }, 0x33,
     [](int c) { return Band(c, 5, 120, BandFreq[5], 26); }},
    {"BandKeyDownBand2", true, [](EditFields &t, int c) { t.KeyOnBandButton(c, 1, Qt::Key_Down); },
     [](int c) { return Words(Out(c - 4, 16 + 6), 119); }, 0x33,
     [](int c) { return Band(c, 1, 119, BandFreq[1], 25); }},
    // A band's type from its list: the Q rule of a shelf sets Q 0.71 (index
    // 10), which sends the band once more with the same values.
    {"EqTypeLowShelfBand2", true, [](EditFields &t, int c) { t.ChooseType(c, 1, 1); },
     [](int c) { return Field{{Out(c - 4, 16 + 6 + 4), 10}, {Out(c - 4, 16 + 6 + 5), 1}}; }, 0x33,
     [](int c) { return Bytes({c, 1, 120, 0, 71, 0, 10, 1, 0}); }, 2},
    // A band's own bypass goes out with the band, and the output's band
    // bypass word keeps it (bit 2 for band 3), so that a refill or a saved
    // preset does not lose it.
    {"EqBandBypassBand3", true, [](EditFields &t, int c) { t.BandBypass(c, 2)->click(); },
     [](int c) { return Field{{412 + 2 * (c - 4), 4}}; }, 0x33, [](int c) { return Bytes({c, 2, 120, 0, 118, 0, 25, 0, 1}); }},
    {"EqBypass", true, [](EditFields &t, int c) { t.Control<QAbstractButton>(t.Name("vrbEqBypassOut", c))->click(); },
     [](int c) { return Field{{428, Upto(c)}}; }, 0x3C, [](int c) { return Bytes({c, 1}); }},

    // ---- low and high cut ----
    {"LowCutBar", true, [](EditFields &t, int c) { t.FaderOf("isLowCutFreqOut", c)->SetPosition(Per(c, 40)); },
     [](int c) { return Words(Out(c - 4, 10), Per(c, 40)); }, 0x32, [](int c) { return Bytes({c, Per(c, 40), 0, 3}); }},
    {"HighCutBar", true, [](EditFields &t, int c) { t.FaderOf("isHighCutFreqOut", c)->SetPosition(Per(c, 260)); },
     [](int c) { return Words(Out(c - 4, 12), Per(c, 260)); }, 0x31,
     [](int c) { return Bytes({c, Per(c, 260) & 0xFF, Per(c, 260) >> 8, 8}); }},
    {"LowCutSlope", true,
     [](EditFields &t, int c) { t.ChooseSlope(t.Control<TComboBox>(t.Name("rzcLowCutSlopOut", c)), c - 4 + 4); },
     [](int c) { return Field{{Out(c - 4, 14), c - 4 + 5}}; }, 0x32, [](int c) { return Bytes({c, 0, 0, c - 4 + 5}); }},
    {"HighCutSlope", true,
     [](EditFields &t, int c) { t.ChooseSlope(t.Control<TComboBox>(t.Name("rzcHighCutSlopOut", c)), c - 4); },
     [](int c) { return Field{{Out(c - 4, 15), c - 4 + 1}}; }, 0x31, [](int c) { return Bytes({c, 44, 1, c - 4 + 1}); }},
    {"LowCutBypass", true, [](EditFields &t, int c) { t.ButtonOf("rzbLowCutBypassOut", c)->click(); },
     [](int c) { return Field{{Out(c - 4, 14), 0}}; }, 0x32, [](int c) { return Bytes({c, 0, 0, 0}); }},
    {"HighCutBypass", true, [](EditFields &t, int c) { t.ButtonOf("rzbHighCutBypassOut", c)->click(); },
     [](int c) { return Field{{Out(c - 4, 15), 0}}; }, 0x31, [](int c) { return Bytes({c, 44, 1, 0}); }},

    // ---- delay, routing and input source ----
    {"Delay", true, [](EditFields &t, int c) { t.FaderOf("isDelayOut", c)->SetPosition(Per(c, 4800, 480)); },
     [](int c) { return Words(Out(c - 4, 70), Per(c, 4800, 480)); }, 0x38,
     [](int c) { return Bytes({c, Per(c, 4800, 480) & 0xFF, Per(c, 4800, 480) >> 8}); }},
    {"DelayTyped", true,
     [](EditFields &t, int c) {
         auto *box = t.Control<TValueBox>(t.Name("cvdDelayOut", c));
         box->setText(QString::number(10 + (c - 4)));
         QTest::keyClick(box, Qt::Key_Return);
     },
     [](int c) { return Words(Out(c - 4, 70), 480 + 48 * (c - 4)); }, 0x38,
     [](int c) { return Bytes({c, (480 + 48 * (c - 4)) & 0xFF, (480 + 48 * (c - 4)) >> 8}); }},
    // Input D joins every output; output 4 already has it and loses it.
    {"RoutingInputD", true,
     [](EditFields &t, int c) { t.Control<TToggleButton>(QStringLiteral("rzbDMatrixOut%1").arg(c - 3))->click(); },
     [](int c) { return Field{{Out(c - 4, 8), c == 7 ? 0 : (1 << (c - 4)) | 8}}; }, 0x3A,
     [](int c) { return Bytes({c, c == 7 ? 0 : (1 << (c - 4)) | 8}); }},
    {"InputSourceDigital", false,
     [](EditFields &t, int c) { t.Control<QRadioButton>(t.Name("rzrSwitchBIn", c))->click(); },
     [](int c) { return Words(In(c, 8), 1); }, 0x3F, [](int c) { return Bytes({c, 1}); }, 1,
     // A processor whose status offers the choice of source.
     [](EditFields &t) {
         t.Handshake();
         t.StatusThenLevels(true);
     }},
};

INSTANTIATE_TEST_SUITE_P(Handlers, EachEdit, ::testing::ValuesIn(Edits),
                         [](const auto &i) { return std::string(i.param.Name); });

// ---- a slope chosen after a refill left a slope the list cannot show ----

struct UnlistedCase
{
    const char *Name;
    bool LowCut;
    int Stored; // 11 to 20: no entry of the list
    int Entry;  // the entry chosen; -1: the one the list still shows
};
void PrintTo(const UnlistedCase &c, std::ostream *os)
{
    *os << c.Name;
}

class UnlistedSlope : public EditFields, public ::testing::WithParamInterface<UnlistedCase>
{
};

// The choice is what goes out and what the image keeps (entry + 1), with the
// cut's frequency; the next frequency step carries the same slope.
TEST_P(UnlistedSlope, TheChoiceIsSentAndKept)
{
    const UnlistedCase &u = GetParam();
    for (int c = 4; c <= 7; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        Offline([&](LUnitControl &im) {
            CrossoverRecord k = im.GetCrossover(c);
            k.HighPassFreq = 50;
            k.LowPassFreq = 250;
            (u.LowCut ? k.HighPassSlope : k.LowPassSlope) = uint8_t(u.Stored);
            im.SetHighPass(c, k);
            im.SetLowPass(c, k);
        });
        Refill();
        Settle();
        auto *list = Get<TComboBox>(Name(u.LowCut ? "rzcLowCutSlopOut" : "rzcHighCutSlopOut", c));
        const int entry = u.Entry >= 0 ? u.Entry : list->currentIndex();
        ASSERT_GE(entry, 0);
        const ByteVector before = ImageBytes();
        size_t from = Mark();
        ChooseSlope(list, entry);
        Settle();
        const int slopeAt = Out(c - 4, u.LowCut ? 14 : 15);
        const ByteVector after = ImageBytes();
        for (int i = 0; i < 430; ++i)
            EXPECT_EQ(after[size_t(i)], i == slopeAt ? entry + 1 : before[size_t(i)]) << "image byte " << i;
        const int code = u.LowCut ? 0x32 : 0x31;
        const int freq = u.LowCut ? 50 : 250;
        const ByteVector frame = HandFrame(0x00, 0x01, uint8_t(code), Bytes({c, freq, 0, entry + 1}));
        EXPECT_EQ(FramesSince(from), std::vector<ByteVector>{frame});

        from = Mark();
        FaderOf(u.LowCut ? "isLowCutFreqOut" : "isHighCutFreqOut", c)->SetPosition(freq + 1);
        ASSERT_EQ(links.Last()->Log.size(), from + 1);
        EXPECT_EQ(links.Last()->Log[from].Frame, HandFrame(0x00, 0x01, uint8_t(code), Bytes({c, freq + 1, 0, entry + 1})));
    }
}

INSTANTIATE_TEST_SUITE_P(Refill, UnlistedSlope,
                         ::testing::Values(UnlistedCase{"LowCut11TheShownEntry", true, 11, -1},
                                           UnlistedCase{"LowCut15FirstEntry", true, 15, 0},
                                           UnlistedCase{"LowCut20LastEntry", true, 20, 9},
                                           UnlistedCase{"HighCut11LastEntry", false, 11, 9},
                                           UnlistedCase{"HighCut15TheShownEntry", false, 15, -1},
                                           UnlistedCase{"HighCut20FirstEntry", false, 20, 0}),
                         [](const auto &i) { return std::string(i.param.Name); });

} // namespace
