#pragma once

// What an editor built with its pages alone stands on: the pages' controls
// as the pages library builds them, and a conversation without a link with
// its parameter image. No main window.

#include <gtest/gtest.h>

#include <QSlider>
#include <QWidget>

#include "connection/conversation/connection_fakes.h"
#include "editor/kit/tfader.h"
#include "editor/pages/pages.h"

namespace roomtest {

class RoomTest : public ::testing::Test
{
protected:
    QWidget main;
    PageControls pages = CreatePages(&main);
    convtest::RecorderHost host;
    convtest::FakeFactory links;
    Connection conv{host, host, links};
    LUnitControl &image = conv.GetUnitControl();

    // Changes the image as a refill would: nothing runs or is sent.
    template <class F>
    void Offline(F change)
    {
        conv.SetUpdating(true);
        change(image);
        conv.SetUpdating(false);
    }
    // The part of a fader that takes the keys.
    static QSlider *Slider(TFader *fader) { return fader->findChild<QSlider *>(); }
};

} // namespace roomtest
