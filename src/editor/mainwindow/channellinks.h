#pragma once

#include <QObject>

#include <cstdint>

#include "editor/dialogs/channelhost.h"

class TfmChannelName;
class TfmChNameList;
class TfmCopy;
class TfmLinkSel;
class TfmMain;
class TfmRs232Code;
class TfmTest;

// The main window's side of linking, copying and naming channels, and the
// windows of the test signal and the protocol help: it opens their dialogs
// from the menu and the routing page's name labels, and carries out what
// the dialogs ask of the window.
class ChannelLinks : public QObject, public ChannelHost
{
    Q_OBJECT
public:
    explicit ChannelLinks(TfmMain &window);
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

    // ---- the refill's calls (nothing during the start-up fill) ----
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
    // A click on a channel-name label of the routing page.
    void lbMatrixChNameInAClick(QObject *sender);

    bool Refilling() const;

    TfmMain &m_w;
    // The windows are the main window's children and live as long as it.
    TfmLinkSel *m_linkSel = nullptr;
    TfmCopy *m_copy = nullptr;
    TfmChannelName *m_channelName = nullptr;
    TfmChNameList *m_chNameList = nullptr;
    TfmTest *m_test = nullptr;
    TfmRs232Code *m_codeEnglish = nullptr;
    TfmRs232Code *m_code = nullptr;
};
