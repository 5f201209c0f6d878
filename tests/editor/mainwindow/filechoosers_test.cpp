// The file choosers of the window's dialogs: each says which kind of file it
// saves or opens, and shows only that kind.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include "editor/mainwindow/windowdialogs.h"

namespace {

// A file kind, whether the save chooser or the open chooser is asked for, and the title and filter
// pattern that chooser must show.
struct ChooserCase
{
    const char *Name;
    FileKind Kind;
    bool Save;
    const char *Title;
    const char *Pattern;
};

void PrintTo(const ChooserCase &c, std::ostream *os)
{
    *os << c.Name;
}

class FileChooser : public ::testing::TestWithParam<ChooserCase>
{
};

TEST_P(FileChooser, TitleAndFilterNameTheKindOfFile)
{
    const ChooserCase &c = GetParam();
    QWidget window;
    // Only a parent window is attached; the other three arguments stay null.
    WindowDialogs dialogs;
    dialogs.Attach(&window, nullptr, nullptr, nullptr);

    QString title;
    QStringList filters;
    bool seen = false;
    // Looks for the chooser once it is up, reads it and cancels it.
    QTimer look;
    int rounds = 0;
    // Polls every 10 ms for a modal chooser and gives up after 500 rounds, about five seconds;
    // once it finds one, it reads the title and filters, then rejects it, which lets the blocking
    // call below return.
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!chooser && ++rounds < 500)
            return;
        look.stop();
        if (!chooser)
            return;
        seen = true;
        title = chooser->windowTitle();
        filters = chooser->nameFilters();
        chooser->reject();
    });
    look.start(10);
    // This call blocks inside the chooser while the timer runs; a rejected chooser must give an
    // empty name.
    const QString chosen = c.Save ? dialogs.ChooseSaveFile(c.Kind) : dialogs.ChooseOpenFile(c.Kind);
    look.stop();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(title, QLatin1String(c.Title));
    // Exactly one filter, and it must contain the kind's pattern, such as *.prs for presets or
    // *.unt for unit files.
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].contains(QLatin1String(c.Pattern))) << filters[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileChooser,
    ::testing::Values(ChooserCase{"SavePreset", FileKind::Preset, true, "Save Preset File", "*.prs"},
                      ChooserCase{"OpenPreset", FileKind::Preset, false, "Open Preset File", "*.prs"},
                      ChooserCase{"SaveUnit", FileKind::Unit, true, "Save Unit File", "*.unt"},
                      ChooserCase{"OpenUnit", FileKind::Unit, false, "Open Unit File", "*.unt"}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
