// Links, copies, channel names and the test signal through the window, its
// menu and its routing labels, over a recording link.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "editor/dialogs/fchannelname.h"
#include "editor/dialogs/fchnamelist.h"
#include "editor/dialogs/fcopy.h"
#include "editor/dialogs/flinksel.h"
#include "editor/dialogs/frs232code.h"
#include "editor/dialogs/ftest.h"
#include "editor/language/language.h"
#include "editor/mainwindow/channellinks.h"
#include "window_fixture.h"
#include "support/children.h"
#include "editor/dialogs/linkbuttons.h"

using namespace wintest;

namespace {

// A processor behind the recording link: it answers the handshake and the
// full read from its own image, and carries out links, copies and names.
struct FakeProcessor
{
    // The fake processor's own parameter image. Read blocks are served from it, and copies and
    // links are carried out on it, so a test can seed it before Online() and find the result in
    // what the window reads back.
    LUnitControl Image;

    // Builds the reply frame for one request from the recording link. The handshake and read
    // requests get canned or image-derived data. Copy and link requests change Image first and
    // then fall through to a plain acknowledgement, like every code this switch does not list.
    ByteVector Respond(const convtest::Sent &s)
    {
        const ByteVector d = s.Data();
        switch (s.Code()) {
        case MCS_CONNECT:
            return convtest::ReplyFrame(1, 0x10);
        case MCS_GET_MODEL: {
            const QByteArray model("ORBILON V010");
            return convtest::ReplyFrame(1, 0x13, ByteVector(model.begin(), model.end()));
        }
        case MCS_GET_STATUS:
            return convtest::ReplyFrame(1, 0x2C, ByteVector(7, 0));
        case MCS_READ_ALL:
            return convtest::ReplyFrame(1, 0x22, ByteVector(30, 0));
        case MCS_GET_PRESET_NUMBER:
            return convtest::ReplyFrame(1, 0x14, {0});
        case MCS_READ_PRESET_NAME: {
            ByteVector r = {d.at(0)};
            r.insert(r.end(), 14, ' ');
            return convtest::ReplyFrame(1, 0x29, r);
        }
        // The first data byte is the block number, and the block holds the 50 image bytes starting
        // at 50 times that number. For example, block 2 answers with bytes 100 to 149. The reply
        // repeats the block number in front of them.
        case MCS_READ_BLOCK: {
            ByteVector r = {d.at(0)};
            for (int i = 0; i < 50; ++i) {
                const size_t at = size_t(50 * d.at(0) + i); // past the image's end the block holds zeros
                r.push_back(at < Image.Image().size() ? Image.Image()[at] : 0);
            }
            return convtest::ReplyFrame(1, MCS_IMAGE_BLOCK, r);
        }
        case MCS_GET_LEVELS:
            return convtest::ReplyFrame(1, 0x40, ByteVector(25, 0xFF));
        // The first data byte is the source channel and the second the destination: the link
        // dialog's request {4, 5} copies Out1 onto Out2.
        case MCS_COPY_CHANNEL:
            Image.CopyChannel(d.at(0), d.at(1));
            break;
        // The first data byte is the channel and the second its new link mask. For example, {4, 3}
        // makes Out1's mask 0b0011, Out1 and Out2 together.
        case MCS_LINK:
            Image.SetLinkMask(d.at(0), d.at(1));
            break;
        default:
            break;
        }
        // Copies, links, names, polls, work-mode changes and any unlisted request all end here
        // with an acknowledgement.
        return convtest::ReplyFrame(1, MCS_ACK);
    }
};

class ChannelWindow : public WindowTest
{
protected:
    // The language is set before the window fixture builds the window, so captions and labels
    // compare against English texts such as "Out3".
    void SetUp() override
    {
        SetLanguageName(QStringLiteral("English"));
        WindowTest::SetUp();
        ConnectionTimings t = convtest::FastTimings();
        t.StartConnect = StartConnectMs; // this test opens its own link
        Conn().SetTimings(t);
    }
    // The window's channel-links editor, a child of the window.
    ChannelLinks &C()
    {
        // Throws rather than returning null, so a test that reaches the editor without one fails
        // instead of dereferencing nothing.
        auto *links = w->findChild<ChannelLinks *>();
        if (!links)
            throw std::runtime_error("no channel links");
        return *links;
    }

    // Connects and reads the fake processor.
    void Online()
    {
        // Opens the link and answers the handshake. Because these are ASSERTs inside a void
        // helper, a failure returns only from Online(), and gtest still marks the test as failed.
        ASSERT_NE(Link(), nullptr);
        Drain();
        ASSERT_TRUE(Conn().IsOnline());
        QTest::qWait(20); // the progress timer of the read
        Drain();
    }
    void Drain()
    {
        // Answers the newest link's unanswered requests in order, each with the fake processor's
        // reply. It stops when all are answered, when a newer link has replaced this one, or after
        // 1000 answers, so a conversation that keeps asking cannot loop forever.
        convtest::FakeLink *l = links.Last();
        for (int n = 0; l && links.Last() == l && l->Unanswered() > 0 && n < 1000; ++n)
            l->Answer(proc.Respond(l->Log[l->Answered]));
    }
    // The command codes the newest link logged from index `from` to the end of its log.
    std::vector<uint8_t> CodesFrom(size_t from)
    {
        std::vector<uint8_t> out;
        for (size_t i = from; i < links.Last()->Log.size(); ++i)
            out.push_back(links.Last()->Log[i].Code());
        return out;
    }
    void Trigger(const char *action)
    {
        QAction *a = w->findChild<QAction *>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // The caption of output `output`'s page button; `output` counts from 1, as the button names
    // do.
    QString Caption(int output) { return Get<TPageButton>(QStringLiteral("rzbMenuOut%1").arg(output))->Caption(); }

    FakeProcessor proc;
};

// For the input side (channels 0 to 3) and the output side (4 to 7), each case writes four link
// words and reads back each channel's group. A channel whose own word is 0 takes the group of the
// word that holds it, so 0b0101 in the second case gives channel 2 the group 0b0101. A channel
// held by no word gets its own bit, 8 in the fourth case.
TEST_F(ChannelWindow, OneGroupFunctionForTheStripsTheImageAndTheWindow)
{
    struct Case
    {
        std::array<uint16_t, 4> words;
        std::array<uint16_t, 4> groups;
    } cases[] = {
        {{1, 2, 4, 8}, {1, 2, 4, 8}},
        {{0b0101, 2, 0, 8}, {0b0101, 2, 0b0101, 8}},
        {{0b1001, 0b1010, 4, 0}, {0b1001, 0b1010, 4, 0b1001}},
        {{1, 2, 4, 0}, {1, 2, 4, 8}}, // held by no word: a group of its own
        {{0b0011, 0b0110, 0, 8}, {0b0011, 0b0110, 0b0110, 8}},
    };
    for (int side : {0, 4})
        for (const Case &c : cases) {
            Offline([&](LUnitControl &im) {
                for (int k = 0; k < 4; ++k)
                    im.SetLinkMask(side + k, c.words[size_t(k)]);
            });
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(Image().GetLinkMask(side + k), c.groups[size_t(k)]) << side + k;
                EXPECT_EQ(Image().GetLinkMask(side + k), c.groups[size_t(k)]) << side + k;
            }
        }
}

TEST_F(ChannelWindow, LinkCaptionsOfTheOutputPageButtons)
{
    // Channel 4 (Out1) leading channel 6 (Out3) gives Out3's button "3=1". A channel leading
    // itself brings back its own name. A pair of input channels leaves the output buttons
    // untouched.
    C().UpdateLinkCaptions(4, 6);
    EXPECT_EQ(Caption(3), QStringLiteral("3=1"));
    C().UpdateLinkCaptions(6, 6);
    EXPECT_EQ(Caption(3), QStringLiteral("Out3"));
    const QString before = Caption(2);
    C().UpdateLinkCaptions(0, 2);
    EXPECT_EQ(Caption(2), before);
}

TEST_F(ChannelWindow, OnlineCopySendsTheCommandAndTheAnswerRereads)
{
    Online();
    size_t from = Mark();
    // A copy of a channel onto itself sends nothing; the log mark stays where it was.
    C().CopyChannel(5, 5, true);
    EXPECT_EQ(Mark(), from);
    C().CopyChannel(0, 2, true);
    ASSERT_EQ(Mark(), from + 1);
    EXPECT_EQ(links.Last()->Log[from].Frame, convtest::RequestFrame(1, MCS_COPY_CHANNEL, {0, 2}));
    EXPECT_TRUE(links.Last()->Log[from].NoMerge);
    // Only the copy's own acknowledgement starts the re-read.
    links.Last()->Deliver(convtest::ReplyFrame(1, MCS_ACK), MCS_POLL);
    EXPECT_EQ(Mark(), from + 1);
    Drain();
    // Right after the copy request, the next request is the read-all of the re-read.
    EXPECT_EQ(CodesFrom(from)[1], MCS_READ_ALL);
    // A copy without the refresh: its acknowledgement reads nothing.
    from = Mark();
    C().CopyChannel(4, 5, false);
    Drain();
    EXPECT_EQ(CodesFrom(from), std::vector<uint8_t>{MCS_COPY_CHANNEL});
}

// Output 2 leads output 4; output 1 is copied onto output 2 offline through
// the copy dialog: output 2 takes output 1's settings, output 4 keeps its own.
TEST_F(ChannelWindow, OfflineCopyGoesIntoTheTargetChannelOnlyAndRefills)
{
    // Channel 5's mask 0b1010 makes Out2 lead Out4, and Out4's own word is cleared. Out1's gain
    // word is set to 200 and Out4's to 250, so the copy can be told apart per channel.
    Offline([](LUnitControl &im) {
        im.SetLinkMask(5, 0b1010);
        im.SetLinkMask(7, 0);
        im.SetImageWord(ImageLayout::Outputs + ImageLayout::OutGain, 200);
        im.SetImageWord(ImageLayout::Outputs + 3 * ImageLayout::OutputSize + ImageLayout::OutGain, 250);
    });
    Trigger("Copy");
    TfmCopy *d = Child<TfmCopy>(w.get(), QStringLiteral("fmCopy"));
    ASSERT_TRUE(d->isVisible());
    Child<QComboBox>(d, QStringLiteral("cbOutSource"))->setCurrentIndex(0);
    Child<QComboBox>(d, QStringLiteral("cbOutDestination"))->setCurrentIndex(1);
    Child<QPushButton>(d, QStringLiteral("bnOutChCopy"))->click();
    // The copy dialog stays open after a copy and closes only through its exit button.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Image().GetGain(5), 200);
    EXPECT_EQ(Image().GetGain(7), 250);
    EXPECT_EQ(Image().GetLinkWord(5), 0b1010);
    // A fader shows the gain word less 280: Out2's copied 200 shows as -80, and Out4's kept 250
    // shows as -30.
    EXPECT_EQ(Get<TFader>("isGainOut2")->Position(), 200 - 280);
    EXPECT_EQ(Get<TFader>("isGainOut4")->Position(), 250 - 280);
    Child<QPushButton>(d, QStringLiteral("bnExit"))->click();
    EXPECT_FALSE(d->isVisible());
}

// Online, Out2 is made to follow Out1: the copy, then the link words, then
// the re-read; the processor's answer fills the window and the link dialog.
TEST_F(ChannelWindow, LinkDialogSetCopiesLinksAndRereads)
{
    Online();
    const size_t from = Mark();
    Trigger("Link");
    TfmLinkSel *d = Child<TfmLinkSel>(w.get(), QStringLiteral("fmLinkSel"));
    ASSERT_TRUE(d->isVisible());
    // Checks the button in Out2's row (channel 5) under Out1's column (channel 4), making Out2
    // follow Out1.
    QTest::mouseClick(LinkButton(d, 5, 4), Qt::LeftButton);
    Child<QPushButton>(d, QStringLiteral("bnSet"))->click();
    EXPECT_FALSE(d->isVisible());
    const auto &log = links.Last()->Log;
    ASSERT_GE(log.size(), from + 4);
    EXPECT_EQ(log[from].Frame, convtest::RequestFrame(1, MCS_COPY_CHANNEL, {4, 5}));
    // Out1's mask becomes 0b0011, taking Out2 in, and Out2's own word is then cleared. A poll
    // closes the sequence.
    EXPECT_EQ(log[from + 1].Frame, convtest::RequestFrame(1, MCS_LINK, {4, 3}));
    EXPECT_EQ(log[from + 2].Frame, convtest::RequestFrame(1, MCS_LINK, {5, 0}));
    EXPECT_EQ(log[from + 3].Frame, convtest::RequestFrame(1, MCS_POLL));
    // The copy's and the link words' acknowledgements do not start the
    // re-read: the poll's does.
    for (int code : {int(MCS_COPY_CHANNEL), int(MCS_LINK)})
        links.Last()->Deliver(convtest::ReplyFrame(1, MCS_ACK), code);
    // The acknowledgements of the copy and of both link words add no request to the log.
    EXPECT_EQ(log.size(), from + 4);
    EXPECT_EQ(PageDown(), QStringLiteral("rzbMenuGain"));
    EXPECT_EQ(Caption(2), QStringLiteral("2=1"));

    // The same link stays: no link was dropped or made meanwhile.
    const std::shared_ptr<bool> alive = links.Last()->Alive;
    const size_t made = links.Created.size();
    Drain();
    QTest::qWait(20);
    Drain();
    ASSERT_TRUE(*alive);
    ASSERT_EQ(links.Created.size(), made);
    EXPECT_EQ(CodesFrom(from + 4).at(0), MCS_READ_ALL);
    EXPECT_EQ(Image().GetLinkWord(4), 3);
    EXPECT_EQ(Image().GetLinkWord(5), 0);
    EXPECT_TRUE(LinkButton(d, 5, 4)->isChecked());
    EXPECT_EQ(Caption(1), QStringLiteral("Out1"));
    EXPECT_EQ(Caption(2), QStringLiteral("2=1"));
    // The follower's overlay buttons are gone from the other pages.
    EXPECT_TRUE(Get<TPowerButton>("vrbShow2Out1")->isHidden());
    EXPECT_TRUE(Get<TPowerButton>("vrbShow2Gain")->isHidden());
    EXPECT_FALSE(Get<TPowerButton>("vrbShow3Out1")->isHidden());

    // An edit of Out1 now shows on Out2 as well.
    Get<TFader>("isGainOut1")->SetPosition(-40);
    EXPECT_EQ(Get<TFader>("isGainOut2")->Position(), -40);
}

// Offline, Out3 (which led Out4) is made to follow Out1: Out3 takes Out1's
// settings, Out4 keeps its own and leads itself again, the window refills.
TEST_F(ChannelWindow, LinkDialogSetOfflineWorksOnTheImage)
{
    Offline([](LUnitControl &im) {
        // Channel 6's mask 0b1100 makes Out3 lead Out4. After Out3 follows Out1, Out1's word is
        // 0b0101, Out3's is 0, and Out4 is left with its own bit 0b1000.
        im.SetLinkMask(6, 0b1100);
        im.SetLinkMask(7, 0);
        im.SetImageWord(ImageLayout::Outputs + ImageLayout::OutGain, 200);
        im.SetImageWord(ImageLayout::Outputs + 3 * ImageLayout::OutputSize + ImageLayout::OutGain, 250);
    });
    Refill();
    Trigger("Link");
    TfmLinkSel *d = Child<TfmLinkSel>(w.get(), QStringLiteral("fmLinkSel"));
    ASSERT_TRUE(LinkButton(d, 7, 6)->isChecked());
    QTest::mouseClick(LinkButton(d, 6, 4), Qt::LeftButton);
    // Moving Out3 under Out1 releases Out4 at once: its button on its own diagonal gets checked in
    // the dialog before Set is pressed.
    EXPECT_TRUE(LinkButton(d, 7, 7)->isChecked());
    Child<QPushButton>(d, QStringLiteral("bnSet"))->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Image().GetLinkWord(4), 0b0101);
    EXPECT_EQ(Image().GetLinkWord(6), 0);
    EXPECT_EQ(Image().GetLinkWord(7), 0b1000);
    EXPECT_EQ(Image().GetGain(6), 200);
    EXPECT_EQ(Image().GetGain(7), 250);
    EXPECT_EQ(Get<TFader>("isGainOut3")->Position(), 200 - 280);
    EXPECT_EQ(Caption(3), QStringLiteral("3=1"));
    EXPECT_EQ(Caption(4), QStringLiteral("Out4"));
    EXPECT_EQ(PageDown(), QStringLiteral("rzbMenuGain"));
}

TEST_F(ChannelWindow, LinkDialogExitRestoresWhatTheWindowHolds)
{
    Offline([](LUnitControl &im) {
        im.SetLinkMask(0, 0b0101);
        im.SetLinkMask(2, 0);
    });
    Refill();
    // The dialog already exists after the refill and shows channel 2 following channel 0 from the
    // image.
    TfmLinkSel *d = Child<TfmLinkSel>(w.get(), QStringLiteral("fmLinkSel"));
    ASSERT_TRUE(LinkButton(d, 2, 0)->isChecked());
    const size_t from = Mark();
    Trigger("Link");
    QTest::mouseClick(LinkButton(d, 2, 2), Qt::LeftButton);
    QTest::mouseClick(LinkButton(d, 1, 0), Qt::LeftButton);
    // Escape drops both clicks: the buttons show the image's links again, the image is unchanged,
    // and no request was sent.
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(LinkButton(d, 2, 0)->isChecked());
    EXPECT_TRUE(LinkButton(d, 1, 1)->isChecked());
    EXPECT_EQ(Image().GetLinkWord(0), 0b0101);
    EXPECT_EQ(Mark(), from);
}

TEST_F(ChannelWindow, ANameLabelOpensTheNameDialogAndEnterSendsTheName)
{
    Online();
    const size_t from = Mark();
    auto *label = Get<QLabel>("lbMatrixChNameOut2");
    const QPointF inside(label->width() / 2, label->height() / 2);
    // A press and a release at the label's middle, sent straight to the label as a left-button
    // click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, inside, label->mapToGlobal(inside), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &click);
    }
    TfmChannelName *d = Child<TfmChannelName>(w.get(), QStringLiteral("fmChannelName"));
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(Child<QLabel>(d, QStringLiteral("lbChannel"))->text(), QStringLiteral("Out2 :"));
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edName"))->text(), QStringLiteral("Out2"));
    QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("edName")), QStringLiteral("Sub"));
    QTest::keyClick(Child<QLineEdit>(d, QStringLiteral("edName")), Qt::Key_Enter);
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(Mark(), from + 1);
    // The name goes out after the channel number (5 for Out2) and is padded with zeros to eight
    // bytes.
    EXPECT_EQ(links.Last()->Log[from].Frame,
              convtest::RequestFrame(1, MCS_CHANNEL_NAME, {5, 'S', 'u', 'b', 0, 0, 0, 0, 0}));
    EXPECT_EQ(label->text(), QStringLiteral("Sub"));
    EXPECT_EQ(Get<QWidget>("rzbMenuOut2")->toolTip(), QStringLiteral("Sub"));
}

TEST_F(ChannelWindow, ApplyChannelNameShowsStoresAndSends)
{
    Online();
    const size_t from = Mark();
    // The name is shown on the label and as the page button's tip, stored in the image, and sent
    // as one request. A shorter name such as "Kick" is taken for an input just as well.
    C().ApplyChannelName(6, QByteArray("Sub\0\0\0\0\0", 8));
    EXPECT_EQ(TextOf("lbMatrixChNameOut3"), QStringLiteral("Sub"));
    EXPECT_EQ(Get<QWidget>("rzbMenuOut3")->toolTip(), QStringLiteral("Sub"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(Image().GetName(6).data()), 8), QByteArray("Sub\0\0\0\0\0", 8));
    ASSERT_EQ(Mark(), from + 1);
    EXPECT_EQ(links.Last()->Log[from].Data(), (ByteVector{6, 'S', 'u', 'b', 0, 0, 0, 0, 0}));
    C().ApplyChannelName(1, QByteArray("Kick"));
    EXPECT_EQ(TextOf("lbMatrixChNameInB"), QStringLiteral("Kick"));
}

TEST_F(ChannelWindow, TheNameListSendsOnlyTheChangedInput)
{
    Online();
    const size_t from = Mark();
    Trigger("ChNameList");
    TfmChNameList *d = Child<TfmChNameList>(w.get(), QStringLiteral("fmChNameList"));
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edMatrixChNameInC"))->text(), QStringLiteral("InC"));
    Child<QLineEdit>(d, QStringLiteral("edMatrixChNameInC"))->setText(QStringLiteral("Snare"));
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    ASSERT_EQ(Mark(), from + 1);
    // Only InC (channel 2) is sent, and "Snare" is padded to eight bytes.
    EXPECT_EQ(links.Last()->Log[from].Data(), (ByteVector{2, 'S', 'n', 'a', 'r', 'e', 0, 0, 0}));
    EXPECT_EQ(TextOf("lbMatrixChNameInC"), QStringLiteral("Snare"));
}

TEST_F(ChannelWindow, NamesFromTheProcessorShowControlBytesAsBlanks)
{
    // The bell and newline bytes in Out1's name are shown as blanks, giving "L R ".
    const uint8_t raw[] = {'L', 0x07, 'R', '\n', 0, 0, 0, 0};
    proc.Image.SetImageBytes(ImageLayout::Outputs + ImageLayout::OutName, ByteSpan(raw, 8));
    Online();
    EXPECT_EQ(TextOf("lbMatrixChNameOut1"), QStringLiteral("L R "));
    Trigger("ChNameList");
    TfmChNameList *d = Child<TfmChNameList>(w.get(), QStringLiteral("fmChNameList"));
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edMatrixChNameOut1"))->text(), QStringLiteral("L R "));
    // Left as shown, the name is not sent again.
    const size_t from = Mark();
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    EXPECT_EQ(Mark(), from);
}

TEST_F(ChannelWindow, TestSignalSendsOneRecordPerChoiceAndFollowsTheRefill)
{
    Online();
    size_t from = Mark();
    Trigger("TestTone");
    TfmTest *d = Child<TfmTest>(w.get(), QStringLiteral("fmTest"));
    ASSERT_TRUE(d->isVisible());
    Child<QComboBox>(d, QStringLiteral("cbSineFreq"))->setCurrentIndex(17);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a user
    // choice would. The request that follows carries mode 3 and sine index 17.
    emit Child<QComboBox>(d, QStringLiteral("cbSineFreq"))->activated(17);
    ASSERT_EQ(Mark(), from + 1);
    EXPECT_EQ(links.Last()->Log[from].Frame, convtest::RequestFrame(1, MCS_WORK_MODE, {3, 17}));
    EXPECT_TRUE(links.Last()->Log[from].NoMerge);
    // Clicked near the radio button's left edge and halfway down it; the request then carries mode
    // 1 with the sine index kept at 17.
    QTest::mouseClick(Child<QRadioButton>(d, QStringLiteral("rbPinkNoise")), Qt::LeftButton, {}, QPoint(8, Child<QRadioButton>(d, QStringLiteral("rbPinkNoise"))->height() / 2));
    ASSERT_EQ(Mark(), from + 2);
    EXPECT_EQ(links.Last()->Log[from + 1].Data(), (ByteVector{1, 17}));
    Child<QPushButton>(d, QStringLiteral("bnExit"))->click();
    EXPECT_FALSE(d->isVisible());

    // The processor's test signal changes; the conversation reads it again
    // and the dialog follows. Only the read's requests go out.
    from = Mark();
    proc.Image.SetImageWord(ImageLayout::WorkMode, 3);
    proc.Image.SetImageWord(ImageLayout::SineIndex, 30);
    // Forces a re-read of the processor. Its work mode 3 with sine index 30 must check the sine
    // button and show "20KHz" in the dialog.
    Conn().RereadAfterLink();
    Drain();
    QTest::qWait(20); // the progress timer of the read
    Drain();
    EXPECT_TRUE(Child<QRadioButton>(d, QStringLiteral("rbSineWave"))->isChecked());
    EXPECT_EQ(Child<QComboBox>(d, QStringLiteral("cbSineFreq"))->currentText(), QStringLiteral("20KHz"));
    for (uint8_t code : CodesFrom(from))
        EXPECT_TRUE(code == MCS_POLL || code == MCS_READ_ALL || code == MCS_GET_PRESET_NUMBER ||
                    code == MCS_READ_PRESET_NAME || code == MCS_READ_BLOCK || code == MCS_GET_LEVELS)
            << int(code);
}

TEST_F(ChannelWindow, TheHiddenHelpItemShowsTheEnglishHelpWindow)
{
    // The hidden menu item opens the English help dialog and leaves the other help dialog hidden.
    Trigger("Rs232Code");
    ASSERT_TRUE(Child<TfmRs232Code>(w.get(), QStringLiteral("fmRs232CodeEnglish"))->isVisible());
    EXPECT_FALSE(Child<TfmRs232Code>(w.get(), QStringLiteral("fmRs232Code"))->isVisible());
    Child<TfmRs232Code>(w.get(), QStringLiteral("fmRs232CodeEnglish"))->close();
}

} // namespace
