#pragma once

// What an editor of the main window is built with when it is built without
// the window: a page's controls as the pages library builds them, the bar's
// controls and menu items that a test fills in itself, and a conversation
// (with its parameter image) over a fake link.

#include <QWidget>

#include "connection/conversation/connection_fakes.h"
#include "editor/mainwindow/windowcontrols.h"
#include "editor/pages/pagecontrols.h"
#include "editor/pages/pages.h"

struct AloneParts
{
    QWidget page, dialogs;
    PageControls ui = CreatePages(&page);
    BarControls bar;
    MenuItems menus;
    convtest::RecorderHost host;
    convtest::FakeFactory factory;
    Connection conn{host, host, factory};
};
