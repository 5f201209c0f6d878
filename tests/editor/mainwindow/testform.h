/*
 * Builds a main window whose menus, actions, labels, buttons and EQ panels are found by object
 * name, each first captioned with DesignText. A test can then apply a language switch and see
 * through caption which names it rewrote. Menus and actions sit in the menu bar. The rest are
 * children of the central widget, one after another in a vertical layout. Per-channel controls
 * take the letter A to D or the digit 1 to 4 as a suffix, and each output gets one TMyPEQAllpass
 * named peqPeqOut plus its digit.
 */
#pragma once

// A stand-in for the main window: a sample of the named controls that the
// language switch writes, built from names alone.

#include "controls/panels/mypeqallpass.h"
#include "editor/kit/buttons.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace langtest {

// The first caption of every created control, so a caption still equal to it was not rewritten.
inline const QString DesignText = QStringLiteral("design");

class TestForm : public QMainWindow
{
public:
    TestForm()
    {
        QMenu *file = menu(QStringLiteral("File"));
        for (const char *name : {"Open", "Save", "Upload", "Download", "FactoryDefault"})
            item(file, QLatin1String(name));
        // The separator's action is named too, so it can be looked up like the items.
        file->addSeparator()->setObjectName(QStringLiteral("Separator1"));
        // These two start with their own text instead of DesignText.
        item(file, QStringLiteral("MemoShow"))->setText(QStringLiteral("Memo Show"));
        item(file, QStringLiteral("HidData"))->setText(QStringLiteral("HidData"));
        item(file, QStringLiteral("Exit"));
        item(file, QStringLiteral("BlockDiagram"));

        QMenu *connect = menu(QStringLiteral("Connect"));
        item(connect, QStringLiteral("Connected"));
        item(connect, QStringLiteral("ConnectHelp"));
        QMenu *working = submenu(connect, QStringLiteral("WorkingStatus"));
        for (const char *name : {"Memorize", "Forget", "U01"})
            item(working, QLatin1String(name));
        // Menus the switch does not name carry no name.
        QMenu *setting = menu(QString());
        for (const char *name : {"Lock", "LockSetup", "SettingID", "NetworkSetup", "TestTone", "Link", "Copy",
                                 "ChNameList"})
            item(setting, QLatin1String(name));
        QMenu *language = menu(QStringLiteral("LanguageSel"));
        for (const char *name : {"ChineseSimplified", "ChineseTraditional", "English", "German"})
            item(language, QLatin1String(name));
        QMenu *help = menu(QStringLiteral("Help"));
        item(help, QStringLiteral("Rs232Code"));
        // About sits in its own unnamed menu, not under Help.
        item(menu(QString()), QStringLiteral("About"));

        auto *central = new QWidget(this);
        // Must exist before labels and add run, since both append to it.
        m_layout = new QVBoxLayout(central);
        setCentralWidget(central);
        labels({"lPreset", "lAddress", "lbGainInput", "lbGainOutput", "lbDelayOutput", "lbDelayUnit",
                "lbFftDelayOut", "lbFftGainOut", "lbGateName", "lbCompName"});
        // The preset bar's buttons are plain Qt buttons, the others the kit's.
        pushButtons({"bStore", "bRecall"});
        buttons({"rzbMenuLink", "rzbUnit0", "rzbUnit1", "rzbUnit2"});
        for (const char *c : {"A", "B", "C", "D"}) {
            const QString in = QLatin1String(c);
            buttons({"rzbMuteBackupIn", "rzbPhaseBackupIn"}, in);
            labels({"lbGateThresholdIn", "lbGateAttackIn", "lbGateReleaseIn", "lbGateHoldIn"}, in);
        }
        for (const char *c : {"1", "2", "3", "4"}) {
            const QString out = QLatin1String(c);
            buttons({"rzbMuteBackupOut", "rzbPhaseBackupOut", "rzbMuteOut", "rzbPhaseOut", "rzbLowCutBypassOut",
                     "rzbHighCutBypassOut"},
                    out);
            powerButtons({"vrbEqShowAllOut", "vrbEqResetOut", "vrbEqBypassOut"}, out);
            labels({"lbFftParamOut", "lbGainOut", "lbEqParamOut", "lbEqFreqOut", "lbEqBwOut", "lbEqGainOut",
                    "lbEqOut", "lbLowCutFreqOut", "lbLowCutSlopOut", "lbHighCutFreqOut", "lbHighCutSlopOut",
                    "lbCompRatioOut", "lbCompThresholdOut", "lbCompAttackOut", "lbCompReleaseOut",
                    "lbCompKneeOut"},
                   out);
            // All four panels get channel number 7.
            auto *panel = new TMyPEQAllpass(central);
            panel->setObjectName(QStringLiteral("peqPeqOut") + out);
            panel->SetChannelNumber(7);
            m_layout->addWidget(panel);
        }
    }

    // The caption of a named control of any kind.
    QString caption(const QString &name) const
    {
        // findChild searches all descendants and returns the first match, so a name shared by two
        // kinds resolves in this order: menu, action, label, button.
        if (auto *m = findChild<QMenu *>(name))
            return m->title();
        if (auto *a = findChild<QAction *>(name))
            return a->text();
        if (auto *l = findChild<QLabel *>(name))
            return l->text();
        if (auto *b = findChild<QAbstractButton *>(name))
            return b->text();
        // An unknown name yields readable text instead of a null pointer, so a failed check shows
        // which name was missing.
        return QStringLiteral("<missing %1>").arg(name);
    }

    // Returns null when no toggle button has the name; panel does likewise.
    TToggleButton *toggle(const QString &name) const { return findChild<TToggleButton *>(name); }
    TMyPEQAllpass *panel(int output) const
    {
        return findChild<TMyPEQAllpass *>(QStringLiteral("peqPeqOut%1").arg(output));
    }

private:
    QMenu *menu(const QString &name)
    {
        // The menu bar owns the new menu; the given name goes into its object name, not its title.
        QMenu *m = menuBar()->addMenu(DesignText);
        m->setObjectName(name);
        return m;
    }
    QMenu *submenu(QMenu *parent, const QString &name)
    {
        QMenu *m = parent->addMenu(DesignText);
        m->setObjectName(name);
        return m;
    }
    QAction *item(QMenu *parent, const QString &name)
    {
        QAction *a = parent->addAction(DesignText);
        a->setObjectName(name);
        return a;
    }
    // The suffix, empty by default, is appended to each name, so lbGateThresholdIn with A gives
    // lbGateThresholdInA.
    void labels(std::initializer_list<const char *> names, const QString &suffix = {})
    {
        for (const char *name : names) {
            auto *l = new QLabel(DesignText, centralWidget());
            l->setObjectName(QLatin1String(name) + suffix);
            m_layout->addWidget(l);
        }
    }
    // Button needs a constructor taking the parent widget and a setText method; each instance is
    // named, captioned DesignText and appended to the layout.
    template <typename Button>
    void add(std::initializer_list<const char *> names, const QString &suffix)
    {
        for (const char *name : names) {
            auto *b = new Button(centralWidget());
            b->setText(DesignText);
            b->setObjectName(QLatin1String(name) + suffix);
            m_layout->addWidget(b);
        }
    }
    void buttons(std::initializer_list<const char *> names, const QString &suffix = {})
    {
        add<TToggleButton>(names, suffix);
    }
    void powerButtons(std::initializer_list<const char *> names, const QString &suffix)
    {
        add<TPowerButton>(names, suffix);
    }
    void pushButtons(std::initializer_list<const char *> names) { add<QPushButton>(names, {}); }

    QVBoxLayout *m_layout = nullptr;
};

} // namespace langtest
