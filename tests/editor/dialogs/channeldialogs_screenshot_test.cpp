// Pictures of the link, copy, channel-name, test signal and help windows in
// English and German, with what a user sees on them probed.

#include <QAbstractButton>

#include <algorithm>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "dialogtesting.h"
#include "editor/dialogs/channelhost.h"
#include "editor/dialogs/fchannelname.h"
#include "editor/dialogs/fchnamelist.h"
#include "editor/dialogs/fcopy.h"
#include "editor/dialogs/flinksel.h"
#include "editor/dialogs/frs232code.h"
#include "editor/dialogs/ftest.h"
#include "editor/language/language.h"
#include "connection/protocol/lunitcontrol.h"
#include "support/children.h"
#include "editor/dialogs/linkbuttons.h"

using dialogtest::DarkPixels;
using dialogtest::Screenshot;

namespace {

// Answers the dialogs with fixed link words, names and unit id, and ignores every change request.
class Host : public ChannelHost, public LUnitHost
{
public:
    // Only the channel's own bit within its side is set, so every channel leads itself, e.g.
    // channel 5 gets 0b0010.
    uint16_t GetLinkWord(int channel) override { return uint16_t(1u << (channel % 4)); }
    void SetChannelLink(int, uint16_t) override {}
    void CopyChannel(int, int, bool) override {}
    void UpdateLinkCaptions(int, int) override {}
    void RereadAfterLink() override {}
    void UpdateOverlayButtons(int, bool) override {}
    void ShowGainPage() override {}
    QByteArray GetChannelName(int channel) override
    {
        static const char *const names[] = {"Vocal", "Guitar", "Keys", "Playback", "Left", "Right", "Sub", "Monitor"};
        // Names are padded with zero bytes to 8 bytes; index 5 gives "Right".
        return QByteArray(names[channel]).leftJustified(8, '\0');
    }
    void ApplyChannelName(int, const QByteArray &) override {}
    int GetUnitId() const override { return 1; }
    // Not updating, so the dialogs treat control changes as user input.
    bool IsUpdating() const override { return false; }
    void SendCommand(const LCmd &, bool, bool) override {}
    void InvalidateOverlays(int) override {}
    void SetRecallPresetName(int, const ByteVector &) override {}
    void SetStorePresetName(int, const ByteVector &) override {}
};

// The colour at a point of a widget's picture, in the widget's coordinates.
QColor At(const QImage &shot, QWidget *dialog, QWidget *w, QPoint p)
{
    // The widget point is mapped into dialog coordinates, which match the screenshot's pixels one
    // to one.
    return shot.pixelColor(w->mapTo(dialog, p));
}

bool Greenish(const QColor &c)
{
    // Green must exceed 100 and beat both red and blue by more than 50, e.g. (40, 160, 60) passes
    // because 160 - 60 = 100.
    return c.green() > 100 && c.green() - std::max(c.red(), c.blue()) > 50;
}

class ChannelDialogPictures : public ::testing::TestWithParam<const char *>
{
protected:
    // Each instance runs under the language named by its parameter.
    void SetUp() override { SetLanguageName(QLatin1String(GetParam())); }
    // English is restored so that tests run after these still see English texts.
    void TearDown() override { SetLanguageName(QStringLiteral("English")); }
    // Gives picture names such as "link-German".
    QString Name(const char *dialog) { return QStringLiteral("%1-%2").arg(QLatin1String(dialog), GetParam()); }
    Host host;
};

TEST_P(ChannelDialogPictures, LinkSelection)
{
    TfmLinkSel d(host);
    d.ShowModal();
    // Mask bits are relative to the side: on channel 4, 0b0101 sets bits 0 and 2, that is Out1 and
    // Out3.
    d.ShowLinkMask(4, 0b0101); // Out3 follows Out1
    // Out3's word of 0 marks it as a follower, so row 6 shows column 4 pressed and column 6
    // released.
    d.ShowLinkMask(6, 0);
    QApplication::processEvents();
    const QImage shot = Screenshot(&d, Name("link"));
    // The window size is fixed, so a layout change shows up here before the pixel probes below.
    ASSERT_EQ(shot.size(), QSize(681, 344));
    // A pressed button is green, a released one light, a locked one grey.
    QAbstractButton *follows = LinkButton(&d, 6, 4), *own = LinkButton(&d, 6, 6), *locked = LinkButton(&d, 7, 6);
    // Each probe is taken 5 px in from the left edge at mid height, clear of the caption text.
    EXPECT_TRUE(Greenish(At(shot, &d, follows, {5, follows->height() / 2})));
    EXPECT_FALSE(Greenish(At(shot, &d, own, {5, own->height() / 2})));
    // Row 7 column 6 stays disabled because Out3 now follows Out1 and cannot lead Out4.
    EXPECT_FALSE(locked->isEnabled());
    const QColor grey = At(shot, &d, locked, {5, locked->height() / 2});
    // Red and blue within 12 of each other mark a grey rather than a tinted colour.
    EXPECT_LT(std::abs(grey.red() - grey.blue()), 12);
    EXPECT_LT(grey.lightness(), At(shot, &d, own, {5, own->height() / 2}).lightness());
    // Lettering on the buttons and the headings.
    EXPECT_GT(DarkPixels(shot, QRect(Child<QPushButton>(&d, QStringLiteral("bnSet"))->mapTo(&d, QPoint()), Child<QPushButton>(&d, QStringLiteral("bnSet"))->size()).adjusted(4, 4, -4, -4)), 10);
    EXPECT_EQ(Child<QPushButton>(&d, QStringLiteral("bnSet"))->text(), GetLangText(QStringLiteral("SID_SET")));
    EXPECT_EQ(d.windowTitle(), GetLangText(QStringLiteral("SID_LINK_TITLE")));
    d.hide();
}

TEST_P(ChannelDialogPictures, Copy)
{
    TfmCopy d(host);
    d.ShowModal();
    QApplication::processEvents();
    const QImage shot = Screenshot(&d, Name("copy"));
    ASSERT_EQ(shot.size(), QSize(345, 257));
    EXPECT_EQ(Child<QPushButton>(&d, QStringLiteral("bnInChCopy"))->text(), GetLangText(QStringLiteral("SID_COPY")));
    // Checks the combo boxes' default choices on a first showing.
    EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("cbOutSource"))->currentText(), QStringLiteral("Out1"));
    EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("cbInDestination"))->currentText(), QStringLiteral("InB"));
    // Each widget's rectangle is shrunk by 3 px per side before dark pixels are counted, so only
    // lettering counts.
    for (QWidget *w : {static_cast<QWidget *>(Child<QComboBox>(&d, QStringLiteral("cbInSource"))), static_cast<QWidget *>(Child<QPushButton>(&d, QStringLiteral("bnOutChCopy")))})
        EXPECT_GT(DarkPixels(shot, QRect(w->mapTo(&d, QPoint()), w->size()).adjusted(3, 3, -3, -3)), 10);
    d.hide();
}

TEST_P(ChannelDialogPictures, ChannelName)
{
    TfmChannelName d(host);
    // Channel 5 is labelled Out2, which the label check below relies on.
    d.SetChannel(5);
    d.SetChannelName("Right");
    d.ShowModal();
    QApplication::processEvents();
    const QImage shot = Screenshot(&d, Name("channelname"));
    ASSERT_EQ(shot.size(), QSize(240, 148));
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lbChannel"))->text(), QStringLiteral("Out2 :"));
    // The name box's pale cyan beside the text.
    const QColor box = At(shot, &d, Child<QLineEdit>(&d, QStringLiteral("edName")), {Child<QLineEdit>(&d, QStringLiteral("edName"))->width() - 6, Child<QLineEdit>(&d, QStringLiteral("edName"))->height() / 2});
    EXPECT_GT(box.green(), 230);
    EXPECT_GT(box.blue(), 230);
    // Red kept under 240 separates the pale cyan from plain white.
    EXPECT_LT(box.red(), 240);
    EXPECT_EQ(Child<QPushButton>(&d, QStringLiteral("bnCancel"))->text(), GetLangText(QStringLiteral("SID_EXIT_CANCEL")));
    EXPECT_GT(DarkPixels(shot, QRect(Child<QLabel>(&d, QStringLiteral("lbChannel"))->mapTo(&d, QPoint()), Child<QLabel>(&d, QStringLiteral("lbChannel"))->size())), 10);
    d.hide();
}

TEST_P(ChannelDialogPictures, ChannelNameList)
{
    TfmChNameList d(host);
    d.ShowModal();
    QApplication::processEvents();
    const QImage shot = Screenshot(&d, Name("chnamelist"));
    ASSERT_EQ(shot.size(), QSize(360, 287));
    EXPECT_EQ(Child<QLineEdit>(&d, QStringLiteral("edMatrixChNameOut3"))->text(), QStringLiteral("Sub"));
    // Every name box must show lettering, the names "Vocal" through "Monitor" coming from the
    // host.
    for (QLineEdit *box : Children<QLineEdit>(&d, {QStringLiteral("edMatrixChNameInA"), QStringLiteral("edMatrixChNameInB"), QStringLiteral("edMatrixChNameInC"), QStringLiteral("edMatrixChNameInD"), QStringLiteral("edMatrixChNameOut1"), QStringLiteral("edMatrixChNameOut2"), QStringLiteral("edMatrixChNameOut3"), QStringLiteral("edMatrixChNameOut4")}))
        EXPECT_GT(DarkPixels(shot, QRect(box->mapTo(&d, QPoint()), box->size()).adjusted(3, 3, -3, -3)), 8)
            << box->objectName().toStdString();
    EXPECT_EQ(Child<QPushButton>(&d, QStringLiteral("btnOK"))->text(), GetLangText(QStringLiteral("SID_SET")));
    d.hide();
}

TEST_P(ChannelDialogPictures, TestSignal)
{
    TfmTest d(host);
    d.ShowModal();
    // Mode 3 selects the sine radio button and list index 17 shows "1KHz".
    d.ShowWorkMode(3, 17);
    QApplication::processEvents();
    const QImage shot = Screenshot(&d, Name("testsignal"));
    ASSERT_EQ(shot.size(), QSize(282, 208));
    EXPECT_EQ(Child<QRadioButton>(&d, QStringLiteral("rbSineWave"))->text(), GetLangText(QStringLiteral("SID_SINE_IN")));
    EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("cbSineFreq"))->currentText(), QStringLiteral("1KHz"));
    for (QWidget *w : {static_cast<QWidget *>(Child<QRadioButton>(&d, QStringLiteral("rbAnalogIn"))), static_cast<QWidget *>(Child<QRadioButton>(&d, QStringLiteral("rbWhiteNoise"))),
                       static_cast<QWidget *>(Child<QComboBox>(&d, QStringLiteral("cbSineFreq")))})
        EXPECT_GT(DarkPixels(shot, QRect(w->mapTo(&d, QPoint()), w->size())), 10) << w->objectName().toStdString();
    // No caption is cut.
    for (QRadioButton *b : Children<QRadioButton>(&d, {QStringLiteral("rbAnalogIn"), QStringLiteral("rbPinkNoise"), QStringLiteral("rbWhiteNoise"), QStringLiteral("rbSineWave")}))
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    d.hide();
}

TEST_P(ChannelDialogPictures, ProtocolHelp)
{
    // The true argument selects the variant whose size is 754 by 662.
    TfmRs232Code w(true);
    w.ShowModal();
    QApplication::processEvents();
    const QImage shot = Screenshot(&w, Name("rs232code"));
    ASSERT_EQ(shot.size(), QSize(754, 662));
    // Text on white, starting at the content's left edge.
    const QRect text(Child<QLabel>(&w, QStringLiteral("RTFLabel"))->mapTo(&w, QPoint()), QSize(630, 200));
    EXPECT_GT(DarkPixels(shot, text), 300);
    // A 40 px wide strip at the left holds no dark pixels, so text starts only at the content's
    // offset.
    EXPECT_EQ(DarkPixels(shot, QRect(0, 100, 40, 400)), 0);
    EXPECT_EQ(shot.pixelColor(20, 300), QColor(255, 255, 255));

    // At the end, the example frame's picture: the LEN cell light blue.
    Child<QScrollArea>(&w, QStringLiteral("sbHelpScroll"))->verticalScrollBar()->setValue(Child<QScrollArea>(&w, QStringLiteral("sbHelpScroll"))->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage end = Screenshot(&w, Name("rs232code-end"));
    // The point lies 5 px into the fifth 50 px cell after a 10 px margin: 10 + 4 * 50 + 5 = 215 px
    // across, 8 px down.
    const QPoint len = Child<QLabel>(&w, QStringLiteral("AdvOfficeImage1"))->mapTo(&w, QPoint(10 + 4 * 50 + 5, 8));
    // Guards the pixel read below against a point outside the picture.
    ASSERT_TRUE(end.rect().contains(len));
    EXPECT_EQ(end.pixelColor(len), QColor(190, 220, 255));
    w.close();
}

// Each test runs once per language, named after the language.
INSTANTIATE_TEST_SUITE_P(Languages, ChannelDialogPictures, ::testing::Values("English", "German"),
                         [](const ::testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

} // namespace
