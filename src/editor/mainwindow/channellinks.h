#pragma once

#include <QHash>
#include <QObject>

#include <cstdint>

#include "editor/dialogs/channelhost.h"

class Connection;
class LUnitControl;
class QWidget;
class TfmChannelName;
class TfmChNameList;
class TfmCopy;
class TfmLinkSel;
class TfmRs232Code;
class TfmTest;
struct BarControls;
struct MatrixPageControls;
struct MenuItems;

// The main window's side of linking, copying and naming channels, and the
// windows of the test signal and the protocol help: it opens their dialogs
// from the menu and the routing page's name labels, and carries out what
// the dialogs ask of the window.
class ChannelLinks : public QObject, public ChannelHost
{
    Q_OBJECT
public:
    // What the links need of the window around them.
    class Window
    {
    public:
        virtual ~Window() = default;
        // Shows or hides an output's overlay buttons on the other pages.
        virtual void UpdateOverlayButtons(int channel, bool leads) = 0;
        // Shows the Gain page with its button down.
        virtual void ShowGainPage() = 0;
    };

    // The dialogs are children of `dialogParent` and live as long as it; the
    // menu items open them, the routing page's name labels open the name
    // dialog, the page buttons show the links and names.
    ChannelLinks(QWidget &dialogParent, Window &window, Connection &conn, LUnitControl &image, const MenuItems &menus,
                 const BarControls &bar, const MatrixPageControls &matrix);
    ~ChannelLinks() override;

    // ---- what the dialogs ask of the window ----
    uint16_t GetLinkWord(int channel) override;
    void SetChannelLink(int channel, uint16_t word) override;
    void CopyChannel(int from, int to, bool refresh) override;
    void UpdateLinkCaptions(int leader, int member) override;
    void RereadAfterLink() override;
    void UpdateOverlayButtons(int channel, bool leads) override;
    void ShowGainPage() override;
    QByteArray GetChannelName(int channel) override;
    void ApplyChannelName(int channel, const QByteArray &name) override;

    // ---- the refill's calls (not made during the start-up fill) ----
    // The link dialog's column of one channel from its stored word.
    void RefillLinkMask(int channel);
    // The link dialog's flags and captions.
    void RefillLinks();
    // The test signal dialog's choice from the image.
    void RefillTestSignal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ---- menu and labels ----
    void LinkClick();
    void CopyClick();
    void ChNameListClick();
    void TestToneClick();
    void Rs232CodeClick();
    // A click on the channel-name label of a channel (0..7) of the routing
    // page.
    void lbMatrixChNameInAClick(int channel);

    QWidget &m_dialogParent;
    Window &m_window;
    Connection &m_conn;
    LUnitControl &m_image;
    const BarControls &m_bar;
    const MatrixPageControls &m_matrix;
    // The name labels of the routing page by their channel.
    QHash<const QObject *, int> m_nameLabels;
    // The windows are the dialog parent's children and live as long as it.
    TfmLinkSel *m_linkSel = nullptr;
    TfmCopy *m_copy = nullptr;
    TfmChannelName *m_channelName = nullptr;
    TfmChNameList *m_chNameList = nullptr;
    TfmTest *m_test = nullptr;
    TfmRs232Code *m_codeEnglish = nullptr;
    TfmRs232Code *m_code = nullptr;
};
