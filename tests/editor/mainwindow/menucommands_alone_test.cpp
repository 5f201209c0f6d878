// The menu commands built with the gain page alone: the pages library's
// controls, menu items and preset buttons of the test's own and a
// conversation over a fake link. The user's choices reach the parameter
// image.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

#include "alone_fixture.h"
#include "editor/mainwindow/menucommands.h"
#include "editor/pages/channelstrip.h"

namespace {

class MenuCommandsAlone : public ::testing::Test, protected AloneParts
{
protected:
    void SetUp() override
    {
        for (QAction **a : {&menus.NetworkSetup, &menus.Lock, &menus.LockSetup, &menus.ConnectHelp,
                            &menus.FactoryDefault, &menus.Working[0], &menus.Working[1], &menus.Working[2]})
            *a = new QAction(&page);
        for (QAction *a : menus.Working)
            a->setCheckable(true);
        bar.Store = new QPushButton(&page);
        bar.Recall = new QPushButton(&page);
        commands = std::make_unique<MenuCommands>(dialogs, conn, conn.GetUnitControl(), host);
        commands->Wire(menus, ui.Gain, bar, nullptr);
    }

    std::unique_ptr<MenuCommands> commands;
};

// Each input's A and B buttons set that input's source and no other.
TEST_F(MenuCommandsAlone, EachInputSwitchSetsItsOwnInput)
{
    LUnitControl &image = conn.GetUnitControl();
    const struct
    {
        int input;
        bool digital;
    } clicks[] = {{2, true}, {0, true}, {3, true}, {2, false}, {1, true}};
    std::array<uint16_t, 4> expected{};
    for (int c = 0; c < 4; ++c)
        expected[size_t(c)] = image.GetInputSource(c);
    for (const auto &k : clicks) {
        const TChannelStrip *strip = ui.Gain.Strips[size_t(k.input)];
        (k.digital ? strip->SwitchB() : strip->SwitchA())->click();
        expected[size_t(k.input)] = k.digital ? 1 : 0;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(image.GetInputSource(c), expected[size_t(c)]) << "after input " << k.input << ", input " << c;
    }
}

// A working status item stores its own status and leaves only itself ticked.
TEST_F(MenuCommandsAlone, AWorkingStatusItemStoresItsStatus)
{
    for (int status : {2, 0, 1}) {
        menus.Working[size_t(status)]->trigger();
        EXPECT_EQ(conn.GetUnitControl().GetWorkingStatus(), status);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(menus.Working[size_t(k)]->isChecked(), k == status) << status << " " << k;
    }
}

} // namespace
