#pragma once

#include <array>
#include <cstddef>

#include "editor/pages/channels.h"

class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
class TComboBox;
class TPageButton;
class TToggleButton;

// The controls of the top bar and the preset bar.
struct BarControls
{
    // The page buttons in the order of the pages: outputs 1..4, compressor,
    // delay, gain, routing, gate.
    std::array<TPageButton *, 9> Pages{};
    TToggleButton *Link = nullptr;
    QWidget *Top = nullptr;    // the top bar
    QWidget *Preset = nullptr; // the preset bar
    TComboBox *Address = nullptr;
    QToolButton *Scan = nullptr;
    QLabel *PresetNumber = nullptr;
    QLabel *PresetName = nullptr;
    QPushButton *Store = nullptr;
    QPushButton *Recall = nullptr;
    QLabel *ShowIp = nullptr;
    QLabel *ShowId = nullptr;

    // A page's button.
    TPageButton *PageButton(Page page) const
    {
        return Pages[std::size_t(PageNumber(page) - PageNumber(Page::Out1))];
    }
};

// The menu items the window and its editors act on.
struct MenuItems
{
    QAction *Connect = nullptr;   // the Connect menu
    QAction *Connected = nullptr; // its connect item
    QAction *ConnectHelp = nullptr;
    QAction *NetworkSetup = nullptr;
    QAction *FactoryDefault = nullptr;
    QAction *Lock = nullptr;
    QAction *LockSetup = nullptr;
    QAction *TestTone = nullptr;
    QAction *Link = nullptr;
    QAction *Copy = nullptr;
    QAction *ChNameList = nullptr;
    QAction *Rs232Code = nullptr;
    // The working status items by the status they stand for (0..2).
    std::array<QAction *, 3> Working{};
};
