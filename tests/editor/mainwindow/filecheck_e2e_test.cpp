// Files the user opens online, end to end: the window on a serial link to
// the simulated processor program, the file picked in the real file chooser
// and the answer read off the real information box. A preset or unit file
// with a field out of range is refused before anything of it goes out: the
// processor receives nothing but the level requests that run anyway, and
// the window keeps what it showed. A valid file still goes out as before.

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "e2e_fixture.h"
#include "editor/mainwindow/windowdialogs.h"
#include "support/filecases.h"

using namespace wintest;
using namespace filecases;

#ifdef ORBILON_PROCSIM_PATH

namespace {

// The window's own dialogs, but for the connect dialog, which the search
// would hold open modally over the test.
class FileDialogs : public Keeping<WindowDialogs>
{
public:
    void ShowConnectDialog() override {}
    void HideConnectDialog() override {}
    bool IsConnectDialogVisible() const override { return false; }
    void OnConnectDialogClosed(const std::function<void()> &) override {}
};

class FileCheckE2E : public SimWindowTest
{
protected:
    QTemporaryDir dir;

    void Start()
    {
        sim = std::make_unique<SimProgram>(QStringList());
        ASSERT_FALSE(sim->Path.isEmpty());
        conversation = &BuildWindow(w, std::make_unique<FileDialogs>(), links);
        QuietForALoadedMachine(Conn());
        const QString path = sim->Path;
        Conn().Scan().SetPortLister([path] { return QStringList{path}; });
        CreateAtDesignSize(*w);
        w->show();
        ASSERT_TRUE(WaitPolling());
        // Level requests often, so that one soon follows whatever a file sent.
        ConnectionTimings t = Conn().GetTimings();
        t.LevelInterval = 30;
        Conn().SetTimings(t);
    }

    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Runs the File menu item `item`, picks `path` in the file chooser and
    // answers the information box should one come (it opens once the menu
    // command has returned; a box is waited for when `box` is set, else for
    // a short while); gives the box's message.
    QString Pick(const char *item, const QString &path, bool box)
    {
        QString message;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *chooser = qobject_cast<QFileDialog *>(modal)) {
                chooser->selectFile(path);
                QMetaObject::invokeMethod(chooser, "accept");
            } else if (modal && modal->objectName() == QLatin1String("fmInformation")) {
                message = modal->findChild<QLabel *>(QStringLiteral("lbMessage"))->text();
                modal->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            }
        });
        answer.start(5);
        auto *action = w->findChild<QAction *>(QLatin1String(item));
        EXPECT_NE(action, nullptr);
        if (action)
            action->trigger();
        (void)QTest::qWaitFor([&] { return !message.isEmpty(); }, box ? 5000 : 300);
        answer.stop();
        return message;
    }

    int Seen() { return int(sim->Frames().size()); }
    static bool NotLevels(const QString &code) { return code != QLatin1String(LevelsCode); }

    // Whatever was handed to the link up to now has reached the processor:
    // a level request asked for later has come in (the link keeps the order).
    bool Drained(int from)
    {
        return QTest::qWaitFor(
            [&] { return !FramesSince(from, [](const QString &c) { return c == QLatin1String(LevelsCode); }).isEmpty(); },
            5000);
    }

    // What the window shows in its value boxes.
    QStringList BoxTexts()
    {
        QStringList texts;
        for (const QLineEdit *box : w->findChildren<QLineEdit *>())
            texts << box->objectName() + '=' + box->text();
        return texts;
    }

    // Opens `bytes` as a preset or unit file; the processor must receive
    // nothing and the window must keep its image and value boxes.
    void ExpectRefused(const char *item, const QByteArray &bytes, const QString &message)
    {
        const ParameterImage image = Image().Image();
        const QStringList boxes = BoxTexts();
        const int from = Seen();
        EXPECT_EQ(Pick(item, Write(QStringLiteral("case.bin"), bytes), true), message);
        const int after = Seen();
        EXPECT_TRUE(Drained(after));
        EXPECT_EQ(FramesSince(from, NotLevels), QStringList());
        EXPECT_TRUE(Image().Image() == image) << "the image changed";
        EXPECT_EQ(BoxTexts(), boxes);
        EXPECT_TRUE(Conn().IsOnline());
    }
};

TEST_F(FileCheckE2E, PresetFileWithAFieldOutOfRangeSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const FieldCase &c : PresetCases()) {
        SCOPED_TRACE(c.Name);
        filecases::Image im = BaseImage();
        Put(im, c, c.Value);
        ExpectRefused("Open", PresetFile(im), QStringLiteral("Open File Error !!"));
    }
    for (unsigned seed : {7u, 8u, 9u}) {
        SCOPED_TRACE(seed);
        ExpectRefused("Open", RandomPresetFile(seed), QStringLiteral("Open File Error !!"));
    }

    // A valid file still goes out whole: 125 records, the name first, the
    // fields as the file holds them.
    const filecases::Image im = BaseImage();
    const int from = Seen();
    EXPECT_EQ(Pick("Open", Write(QStringLiteral("good.prs"), PresetFile(im)), false), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return FramesSince(from, NotLevels).size() >= 125; }, 10000));
    const QStringList sent = FramesSince(from, NotLevels).mid(0, 125);
    EXPECT_EQ(sent.first(), RequestHex(0x26, ByteVector(im.begin() + 2, im.begin() + 16)));
    EXPECT_TRUE(sent.contains(RequestHex(0x34, {4, 0x2C, 0x01}))); // Out1 gain 300
    EXPECT_TRUE(sent.contains(RequestHex(0x32, {6, 12, 0, 3})));   // Out3 high pass
    EXPECT_TRUE(sent.contains(RequestHex(0x38, {7, 0xA0, 0x05}))); // Out4 delay 1440
    EXPECT_TRUE(sent.contains(RequestHex(0x35, {1, 1})));          // InB muted
    for (int i = 2; i <= 419; ++i)
        ASSERT_EQ(Image().Image()[size_t(i)], im[size_t(i)]) << "image byte " << i;
}

TEST_F(FileCheckE2E, UnitFileWithAFieldOutOfRangeSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<FieldCase> cases = PresetCases();
    cases.insert(cases.end(), SlotOnlyCases().begin(), SlotOnlyCases().end());
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The fault in the last used slot: the first slot would have been
        // written before it was reached.
        QByteArray file = UnitFile(BaseImage(), {2, 30});
        PutInUnit(file, 30, c, c.Value);
        ExpectRefused("Download", file, QStringLiteral("Download Error !!"));
    }

    // A valid file: factory default, the unit info, the two presets page by
    // page, the restart.
    const QByteArray file = UnitFile(BaseImage(), {2, 30});
    const int from = Seen();
    EXPECT_EQ(Pick("Download", Write(QStringLiteral("good.unt"), file), false), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Conn().IsOnline(); }, 20000));
    QStringList expected = {RequestHex(0x23, {})};
    ByteVector info = {1, 0, 33};
    for (int i = 1; i < 34; ++i)
        info.push_back(uint8_t(0x40 + i));
    expected << RequestHex(0x1A, info);
    for (int n : {2, 30})
        for (int p = 0; p < 9; ++p) {
            ByteVector page = {uint8_t(p), uint8_t(n - 1)};
            const int at = UnitOffset(n, 1 + 50 * p);
            for (int i = 0; i < (p < 8 ? 50 : 19); ++i)
                page.push_back(uint8_t(file[at + i]));
            expected << RequestHex(0x25, page);
        }
    expected << RequestHex(0x04, {});
    QStringList sent = FramesSince(from, NotLevels);
    sent.removeAll(RequestHex(0x11, {})); // the goodbye as the link closes
    EXPECT_EQ(sent, expected);
}

} // namespace

#endif
