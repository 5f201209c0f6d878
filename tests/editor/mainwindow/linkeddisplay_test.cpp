// The linked display: after an edit, every control that shows the edited
// value follows on each member of the link group, at every channel position
// of both sides, while the channels outside the group keep what they show.

#include <functional>

#include "window_fixture.h"

using namespace wintest;

namespace {

const char Letter[] = "ABCD";

class LinkedDisplay : public OnlineWindowTest
{
public:
    // The control `prefix` of channel c (inputs by letter, outputs by digit).
    QString Name(const char *prefix, int c) const
    {
        return QLatin1String(prefix) + (c < 4 ? QString(QLatin1Char(Letter[c])) : QString::number(c - 3));
    }
    // What a control shows: a fader's or up-down's position, a box's or a
    // label's text, a button's state and caption.
    QString StateOf(const QString &name)
    {
        if (auto *f = w->findChild<TFader *>(name))
            return QString::number(f->Position());
        if (auto *u = w->findChild<TUpDown *>(name))
            return QString::number(u->Position());
        if (auto *b = w->findChild<TToggleButton *>(name))
            return (b->Down() ? QStringLiteral("down ") : QStringLiteral("up ")) + b->Caption();
        return TextOf(name);
    }
    QStringList States(const std::vector<const char *> &prefixes, int c)
    {
        QStringList out;
        for (const char *p : prefixes)
            out << StateOf(Name(p, c));
        return out;
    }
    template <class T>
    T *Control(const char *prefix, int c) { return Get<T>(Name(prefix, c)); }
    // Channels a and b of one side form a group; the others stand alone.
    void Group(int a, int b)
    {
        Offline([&](LUnitControl &im) {
            const int side = a < 4 ? 0 : 4;
            for (int k = 0; k < 4; ++k)
                im.SetLinkMask(side + k, uint16_t(1 << k));
            const uint16_t both = uint16_t(1 << (a % 4) | 1 << (b % 4));
            im.SetLinkMask(a, both);
            im.SetLinkMask(b, both);
        });
    }
};

// One kind of following control: the controls that show the value on a
// member, the edit made on the leader, and what the member then shows.
struct FollowCase
{
    const char *Name;
    bool Outputs;
    std::vector<const char *> Controls;
    std::function<void(LinkedDisplay &, int leader)> Edit;
    std::vector<const char *> Shown;
};
void PrintTo(const FollowCase &c, std::ostream *os)
{
    *os << c.Name;
}

const FollowCase Follows[] = {
    {"InputGain", false, {"isGainBackupIn", "cvdGainBackupIn"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isGainBackupIn", c)->SetPosition(-100); }, {"-100", "-10.0dB"}},
    {"OutputGainFromGainPage", true, {"isGainBackupOut", "isGainOut", "cvdGainBackupOut", "cvdGainOut"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isGainBackupOut", c)->SetPosition(-25); }, {"-25", "-25", "-2.5dB", "-2.5dB"}},
    {"OutputGainFromOutputPage", true, {"isGainBackupOut", "isGainOut", "cvdGainBackupOut", "cvdGainOut"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isGainOut", c)->SetPosition(105); }, {"105", "105", "+10.5dB", "+10.5dB"}},
    {"InputMute", false, {"rzbMuteBackupIn"}, [](LinkedDisplay &t, int c) { t.Control<TToggleButton>("rzbMuteBackupIn", c)->click(); }, {"down Mute"}},
    {"OutputMuteFromGainPage", true, {"rzbMuteBackupOut", "rzbMuteOut"}, [](LinkedDisplay &t, int c) { t.Control<TToggleButton>("rzbMuteBackupOut", c)->click(); }, {"down Mute", "down Mute"}},
    {"OutputMuteFromOutputPage", true, {"rzbMuteBackupOut", "rzbMuteOut"}, [](LinkedDisplay &t, int c) { t.Control<TToggleButton>("rzbMuteOut", c)->click(); }, {"down Mute", "down Mute"}},
    {"InputPolarity", false, {"rzbPhaseBackupIn"}, [](LinkedDisplay &t, int c) { t.Control<TToggleButton>("rzbPhaseBackupIn", c)->click(); }, {"down Inverse"}},
    {"OutputPolarityFromGainPage", true, {"rzbPhaseBackupOut", "rzbPhaseOut"}, [](LinkedDisplay &t, int c) { t.Control<TToggleButton>("rzbPhaseBackupOut", c)->click(); }, {"down Inverse", "down Inverse"}},
    {"OutputPolarityFromOutputPage", true, {"rzbPhaseBackupOut", "rzbPhaseOut"}, [](LinkedDisplay &t, int c) { t.Control<TToggleButton>("rzbPhaseOut", c)->click(); }, {"down Inverse", "down Inverse"}},
    {"GateThreshold", false, {"isGateThresholdIn", "cvdGateThresholdIn"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isGateThresholdIn", c)->SetPosition(-61); }, {"-61", "-30.5dB"}},
    {"GateAttack", false, {"isGateAttackIn", "cvdGateAttackIn"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isGateAttackIn", c)->SetPosition(7); }, {"7", "8ms"}},
    {"GateRelease", false, {"isGateReleaseIn", "cvdGateReleaseIn"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isGateReleaseIn", c)->SetPosition(2000); }, {"2000", "2001ms"}},
    {"GateHold", false, {"isGateHoldIn", "cvdGateHoldIn"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isGateHoldIn", c)->SetPosition(500); }, {"500", "501ms"}},
    {"CompThreshold", true, {"isCompThresholdOut", "cvdCompThresholdOut"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isCompThresholdOut", c)->SetPosition(15); }, {"15", "+7.5dB"}},
    {"CompAttack", true, {"isCompAttackOut", "cvdCompAttackOut"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isCompAttackOut", c)->SetPosition(30); }, {"30", " 31ms"}},
    {"CompRelease", true, {"isCompReleaseOut", "cvdCompReleaseOut"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isCompReleaseOut", c)->SetPosition(2500); }, {"2500", "2501ms"}},
    {"CompRatio", true, {"udCompRatioOut", "cvdCompRatioOut"}, [](LinkedDisplay &t, int c) { t.Control<TUpDown>("udCompRatioOut", c)->SetPosition(7); }, {"7", "1:3.0"}},
    {"CompKnee", true, {"udCompKneeOut", "cvdCompKneeOut"}, [](LinkedDisplay &t, int c) { t.Control<TUpDown>("udCompKneeOut", c)->SetPosition(6); }, {"6", "6dB"}},
    {"Delay", true, {"isDelayOut", "cvdDelayOut", "lbFftDelayTimeOut"}, [](LinkedDisplay &t, int c) { t.Control<TFader>("isDelayOut", c)->SetPosition(4800); }, {"4800", "100.000 ms", "100.000 ms"}},
};

class Follower : public LinkedDisplay, public ::testing::WithParamInterface<std::tuple<FollowCase, int>>
{
};

// Position p of the side follows a leader at the next position (the last
// follows the first): every following control shows the leader's value.
TEST_P(Follower, ShowsTheLeadersValue)
{
    const FollowCase &f = std::get<0>(GetParam());
    const int side = f.Outputs ? 4 : 0;
    const int member = side + std::get<1>(GetParam());
    const int leader = side + (std::get<1>(GetParam()) + 1) % 4;
    Group(leader, member);
    std::vector<QStringList> before;
    for (int k = 0; k < 4; ++k)
        before.push_back(States(f.Controls, side + k));

    f.Edit(*this, leader);

    QStringList want;
    for (const char *s : f.Shown)
        want << QLatin1String(s);
    EXPECT_EQ(States(f.Controls, member), want) << "the member";
    EXPECT_EQ(States(f.Controls, leader), want) << "the leader";
    for (int k = 0; k < 4; ++k)
        if (side + k != member && side + k != leader) {
            EXPECT_EQ(States(f.Controls, side + k), before[size_t(k)]) << "outside the group: " << side + k;
        }
    EXPECT_FALSE(Conn().IsUpdating());
}

INSTANTIATE_TEST_SUITE_P(Linked, Follower, ::testing::Combine(::testing::ValuesIn(Follows), ::testing::Range(0, 4)),
                         [](const auto &i) {
                             return std::string(std::get<0>(i.param).Name) + "_Position" +
                                    std::to_string(std::get<1>(i.param));
                         });

} // namespace
