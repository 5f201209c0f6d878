// The channel links built with the routing page alone: the pages library's
// controls, page buttons and menu items of the test's own, a conversation
// over a fake link and a fake of the window around them. What the user
// does through the controls reaches the parameter image and the fake.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editor/dialogs/fchannelname.h"
#include "editor/dialogs/flinksel.h"
#include "editor/dialogs/linkbuttons.h"
#include "editor/kit/buttons.h"
#include "alone_fixture.h"
#include "editor/mainwindow/channellinks.h"
#include "support/children.h"

namespace {

class FakeWindow : public ChannelLinks::Window
{
public:
    void UpdateOverlayButtons(int channel, bool leads) override
    {
        Calls << QStringLiteral("overlay %1 %2").arg(channel).arg(leads ? "leads" : "follows");
    }
    void ShowGainPage() override { Calls << QStringLiteral("gain page"); }

    QStringList Calls;
};

class ChannelLinksAlone : public ::testing::Test, protected AloneParts
{
protected:
    void SetUp() override
    {
        for (size_t k = 0; k < bar.Pages.size(); ++k)
            bar.Pages[k] = new TPageButton(&page);
        bar.Link = new TToggleButton(&page);
        for (QAction **a : {&menus.Link, &menus.Copy, &menus.ChNameList, &menus.TestTone, &menus.Rs232Code})
            *a = new QAction(&page);
        links = std::make_unique<ChannelLinks>(dialogs, window, conn, conn.GetUnitControl(), menus, bar, ui.Matrix);
    }

    // A left click on the control, as the user makes it.
    static void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    QString NameInImage(int channel)
    {
        const ByteSpan name = conn.GetUnitControl().GetName(channel);
        return QString::fromLatin1(reinterpret_cast<const char *>(name.data()), qsizetype(name.size()));
    }

    FakeWindow window;
    std::unique_ptr<ChannelLinks> links;
};

// A click on each name label opens the name dialog for that label's channel;
// the typed name reaches the image, the label and, for an output, the tip of
// its page button.
TEST_F(ChannelLinksAlone, EachNameLabelNamesItsOwnChannel)
{
    const struct
    {
        int channel;
        const char *shown; // the dialog's heading
        const char *typed;
        int button; // the page button that carries the name; -1 for none
    } cases[] = {
        {0, "InA :", "Kick", -1},
        {3, "InD :", "Vox", -1},
        {4, "Out1 :", "Left", 0},
        {6, "Out3 :", "Sub", 2},
    };
    auto *d = Child<TfmChannelName>(&dialogs, QStringLiteral("fmChannelName"));
    for (const auto &c : cases) {
        QLabel *label = ui.Matrix.Rows[size_t(c.channel)].UserName;
        Click(label);
        ASSERT_TRUE(d->isVisible()) << c.channel;
        EXPECT_EQ(Child<QLabel>(d, QStringLiteral("lbChannel"))->text(), QLatin1String(c.shown));
        auto *edit = Child<QLineEdit>(d, QStringLiteral("edName"));
        edit->clear();
        QTest::keyClicks(edit, QLatin1String(c.typed));
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_FALSE(d->isVisible());
        QByteArray stored(c.typed);
        stored.append(QByteArray(8 - stored.size(), '\0'));
        EXPECT_EQ(NameInImage(c.channel), QString::fromLatin1(stored)) << c.channel;
        EXPECT_EQ(label->text(), QLatin1String(c.typed));
        if (c.button >= 0) {
            EXPECT_EQ(bar.Pages[size_t(c.button)]->toolTip(), QLatin1String(c.typed));
        }
    }
    // The other labels' channels kept their names.
    EXPECT_EQ(NameInImage(1).left(3), QStringLiteral("InB"));
    EXPECT_EQ(NameInImage(7).left(4), QStringLiteral("Out4"));
}

// Out2 made to follow Out1 through the link dialog offline: the image holds
// the new link words, Out2's page button shows the link, and the window is
// asked for the overlay buttons and the Gain page.
TEST_F(ChannelLinksAlone, LinkDialogSetsTheWordsAndAsksTheWindow)
{
    menus.Link->trigger();
    auto *d = Child<TfmLinkSel>(&dialogs, QStringLiteral("fmLinkSel"));
    ASSERT_TRUE(d->isVisible());
    QTest::mouseClick(LinkButton(d, 5, 4), Qt::LeftButton);
    Child<QPushButton>(d, QStringLiteral("bnSet"))->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(conn.GetUnitControl().GetLinkWord(4), 0b0011);
    EXPECT_EQ(conn.GetUnitControl().GetLinkWord(5), 0);
    EXPECT_EQ(bar.Pages[1]->Caption(), QStringLiteral("2=1"));
    EXPECT_TRUE(window.Calls.contains(QStringLiteral("overlay 5 follows")));
    EXPECT_TRUE(window.Calls.contains(QStringLiteral("gain page")));
    // Offline the window is filled again from the image.
    EXPECT_GE(host.Refills, 1);
}

} // namespace
