// Names and typed values at their exact limits: a channel name of 8
// characters and one more, a preset name of 14 and one more, and typed
// values whose first dropped decimal is 4 or 5, with where the caret ends.

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "editor/dialogs/fchannelname.h"
#include "editor/dialogs/fchnamelist.h"
#include "editor/dialogs/fpresets.h"
#include "editor/mainwindow/channellinks.h"
#include "editor/mainwindow/menucommands.h"
#include "support/testbytes.h"
#include "window_fixture.h"
#include "support/children.h"

using namespace wintest;

namespace {

ByteVector Text(const char *text, size_t size)
{
    ByteVector out(size, 0);
    for (size_t i = 0; i < size && text[i]; ++i)
        out[i] = uint8_t(text[i]);
    return out;
}

class Limits : public WindowTest
{
protected:
    // The handshake over the recording link, so that edits go out.
    void Online()
    {
        convtest::FakeLink *l = Link();
        l->Answer(convtest::ReplyFrame(1, 0x10));
        const QByteArray model("ORBILON V010");
        l->Answer(convtest::ReplyFrame(1, 0x13, ByteVector(model.begin(), model.end())));
        ASSERT_TRUE(Conn().IsOnline());
    }
    // Every image byte outside [first, first + size) is as before, and the
    // bytes inside are `want`.
    void ExpectOnly(const ByteVector &before, int first, const ByteVector &want)
    {
        const ByteVector after = ImageBytes();
        for (int i = 0; i < 430; ++i) {
            const bool inside = i >= first && i < first + int(want.size());
            EXPECT_EQ(after[size_t(i)], inside ? want[size_t(i - first)] : before[size_t(i)]) << "image byte " << i;
        }
    }
    void Click(QWidget *widget)
    {
        const QPointF inside(widget->width() / 2, widget->height() / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &e);
        }
    }
};

// ---- channel names ----

struct NameCase
{
    const char *Name;
    const char *Label; // the routing page's name label
    int Channel;
    int Offset; // the name's place in the image
    const char *Typed;
    const char *Kept; // what the dialog keeps: at most 8 characters
};
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.Name;
}

const NameCase Names[] = {
    {"LastInputEight", "lbMatrixChNameInD", 3, 16 + 24 * 3, "Subwoof1", "Subwoof1"},
    {"LastInputNine", "lbMatrixChNameInD", 3, 16 + 24 * 3, "Subwoofer", "Subwoofe"},
    {"FirstInputSeven", "lbMatrixChNameInA", 0, 16, "Kick In", "Kick In"},
    {"LastOutputEight", "lbMatrixChNameOut4", 7, 112 + 74 * 3, "Top Left", "Top Left"},
    {"LastOutputNine", "lbMatrixChNameOut4", 7, 112 + 74 * 3, "Top Right", "Top Righ"},
    {"FirstOutputOne", "lbMatrixChNameOut1", 4, 112, "S", "S"},
};

class ChannelName : public Limits, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(ChannelName, TypedInTheNameDialog)
{
    const NameCase &c = GetParam();
    Online();
    const ByteVector before = ImageBytes();
    const size_t from = Mark();
    auto *label = Get<QLabel>(QLatin1String(c.Label));
    Click(label);
    TfmChannelName *d = Child<TfmChannelName>(w.get(), QStringLiteral("fmChannelName"));
    ASSERT_TRUE(d->isVisible());
    Child<QLineEdit>(d, QStringLiteral("edName"))->selectAll();
    QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("edName")), QLatin1String(c.Typed));
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edName"))->text(), QLatin1String(c.Kept)) << "the box takes 8 characters at most";
    QTest::keyClick(Child<QLineEdit>(d, QStringLiteral("edName")), Qt::Key_Enter);
    EXPECT_FALSE(d->isVisible());

    const ByteVector name = Text(c.Kept, 8);
    ExpectOnly(before, c.Offset, name);
    ByteVector payload{uint8_t(c.Channel)};
    payload.insert(payload.end(), name.begin(), name.end());
    EXPECT_EQ(FramesSince(from), std::vector<ByteVector>{HandFrame(0x00, 0x01, 0x3D, payload)});
    EXPECT_EQ(label->text(), QLatin1String(c.Kept));
    if (c.Channel >= 4) {
        EXPECT_EQ(Get<QWidget>(QStringLiteral("rzbMenuOut%1").arg(c.Channel - 3))->toolTip(), QLatin1String(c.Kept));
    }
}

// The name list: the same limit in each of its eight boxes.
TEST_P(ChannelName, TypedInTheNameList)
{
    const NameCase &c = GetParam();
    Online();
    const ByteVector before = ImageBytes();
    const size_t from = Mark();
    w->findChild<QAction *>(QStringLiteral("ChNameList"))->trigger();
    TfmChNameList *d = Child<TfmChNameList>(w.get(), QStringLiteral("fmChNameList"));
    ASSERT_TRUE(d->isVisible());
    // edMatrixChNameInA..InD, edMatrixChNameOut1..Out4 by channel.
    const QString boxName = c.Channel < 4 ? QStringLiteral("edMatrixChNameIn") + QChar(u'A' + c.Channel)
                                          : QStringLiteral("edMatrixChNameOut") + QString::number(c.Channel - 3);
    QLineEdit *box = Child<QLineEdit>(d, boxName);
    box->selectAll();
    QTest::keyClicks(box, QLatin1String(c.Typed));
    EXPECT_EQ(box->text(), QLatin1String(c.Kept)) << "the box takes 8 characters at most";
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();

    const ByteVector name = Text(c.Kept, 8);
    ExpectOnly(before, c.Offset, name);
    ByteVector payload{uint8_t(c.Channel)};
    payload.insert(payload.end(), name.begin(), name.end());
    EXPECT_EQ(FramesSince(from), std::vector<ByteVector>{HandFrame(0x00, 0x01, 0x3D, payload)});
    EXPECT_EQ(TextOf(QLatin1String(c.Label)), QLatin1String(c.Kept));
}

INSTANTIATE_TEST_SUITE_P(Limits, ChannelName, ::testing::ValuesIn(Names),
                         [](const auto &i) { return std::string(i.param.Name); });

// ---- the preset name ----

struct PresetCase
{
    const char *Name;
    const char *Typed;
    const char *Kept; // 14 bytes, blanks after a shorter name
};
void PrintTo(const PresetCase &c, std::ostream *os)
{
    *os << c.Name;
}

class PresetName : public Limits, public ::testing::WithParamInterface<PresetCase>
{
};

TEST_P(PresetName, StoredUnderItsNameAtTheLimit)
{
    const PresetCase &c = GetParam();
    Online();
    const ByteVector before = ImageBytes();
    const size_t from = Mark();
    Get<QPushButton>(QStringLiteral("bStore"))->click();
    ChooseRow(Child<QTableWidget>(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset")), QStringLiteral("vledPresetName")), 29);
    TfmStoreName *name = Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
    ASSERT_TRUE(name->isVisible());
    Child<QLineEdit>(name, QStringLiteral("edName"))->selectAll();
    QTest::keyClicks(Child<QLineEdit>(name, QStringLiteral("edName")), QLatin1String(c.Typed));
    QTest::keyClick(Child<QLineEdit>(name, QStringLiteral("edName")), Qt::Key_Return);

    const ByteVector kept = Text(c.Kept, 14);
    ExpectOnly(before, 2, kept);
    // The name goes out first, all 14 bytes of it, then the store of U30.
    const auto sent = FramesSince(from);
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0], HandFrame(0x00, 0x01, 0x26, kept));
    EXPECT_EQ(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset"))->PresetName(29), QByteArray(c.Kept, 14));
}

INSTANTIATE_TEST_SUITE_P(Limits, PresetName,
                         ::testing::Values(PresetCase{"Fourteen", "Main Hall Left", "Main Hall Left"},
                                           PresetCase{"Fifteen", "Main Hall Right", "Main Hall Righ"},
                                           PresetCase{"Thirteen", "Main Hall Lef", "Main Hall Lef "}),
                         [](const auto &i) { return std::string(i.param.Name); });

// ---- typed values: the first dropped decimal 4 or 5 ----

struct TypedCase
{
    const char *Box;
    const char *Control; // its fader or up-down
    const char *Typed;
    int Position; // the control afterwards
    const char *Shown;
    int Caret; // where the caret ends
};
void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.Box << " '" << c.Typed << "'";
}

class TypedDecimal : public Limits, public ::testing::WithParamInterface<TypedCase>
{
protected:
    int PositionOf(const QString &name)
    {
        if (auto *f = w->findChild<TFader *>(name))
            return f->Position();
        return Get<TUpDown>(name)->Position();
    }
};

// Typed as a user types: the caret after the last character typed. A new
// value leaves the caret there; the box then shows the value's own text.
TEST_P(TypedDecimal, RoundsAndKeepsTheCaret)
{
    const TypedCase &c = GetParam();
    auto *box = Get<TValueBox>(QLatin1String(c.Box));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QLatin1String(c.Typed));
    ASSERT_EQ(box->cursorPosition(), int(qstrlen(c.Typed)));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(PositionOf(QLatin1String(c.Control)), c.Position);
    EXPECT_EQ(box->text(), QLatin1String(c.Shown));
    EXPECT_EQ(box->cursorPosition(), c.Caret);
}

const TypedCase Decimals[] = {
    // dB rule: a first decimal of 4 goes down to the whole dB, 5 keeps the half.
    {"cvdCompThresholdOut1", "isCompThresholdOut1", "-10.4", -20, "-10.0dB", 5},
    {"cvdCompThresholdOut1", "isCompThresholdOut1", "-10.5", -21, "-10.5dB", 5},
    {"cvdCompThresholdOut1", "isCompThresholdOut1", "6.4", 12, "+6.0dB", 3},
    {"cvdCompThresholdOut1", "isCompThresholdOut1", "6.5", 13, "+6.5dB", 3},
    {"cvdCompThresholdOut1", "isCompThresholdOut1", "6.54dB", 13, "+6.5dB", 6},
    // A first decimal of 6 to 9 is cut after that digit and goes to the half dB.
    {"cvdCompThresholdOut1", "isCompThresholdOut1", "6.9", 13, "+6.5dB", 3},
    {"cvdGateThresholdInD", "isGateThresholdInD", "-20.8", -41, "-20.5dB", 5},
    {"cvdGateThresholdInD", "isGateThresholdInD", "-20.4", -40, "-20.0dB", 5},
    {"cvdGateThresholdInD", "isGateThresholdInD", "-20.5", -41, "-20.5dB", 5},
    {"cvdCompKneeOut4", "udCompKneeOut4", "5.4", 5, "5dB", 3},
    {"cvdCompKneeOut4", "udCompKneeOut4", "5.5", 5, "5dB", 3},
    // ms rule: the whole number, whatever follows.
    {"cvdCompAttackOut2", "isCompAttackOut2", "12.4", 11, "12ms", 4},
    {"cvdCompAttackOut2", "isCompAttackOut2", "12.5", 11, "12ms", 4},
    {"cvdGateHoldInD", "isGateHoldInD", "12.5ms", 11, "12ms", 4},
    // ratio rule: the first ratio at or above the number.
    {"cvdCompRatioOut3", "udCompRatioOut3", "2.4", 6, "1:2.5", 3},
    {"cvdCompRatioOut3", "udCompRatioOut3", "2.5", 6, "1:2.5", 3},
    {"cvdCompRatioOut3", "udCompRatioOut3", "1:2.54", 7, "1:3.0", 5},
};

INSTANTIATE_TEST_SUITE_P(Limits, TypedDecimal, ::testing::ValuesIn(Decimals), [](const auto &i) {
    std::string name = std::string(i.param.Box).substr(3) + "_" + std::to_string(i.index);
    return name;
});

} // namespace
