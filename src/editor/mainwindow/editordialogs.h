#pragma once

#include <functional>

#include "connection/conversation/connection.h"

class QWidget;
class TfmHidData;
class TfmMemo;

// The dialogs the main window opens for itself and for the conversation (those
// the conversation asks for are its ConnectionDialogs). The window reaches
// them only through this class, so that the dialog windows can be exchanged
// in one place (and tests answer them by hand).
class EditorDialogs : public ConnectionDialogs
{
public:
    // The window the dialogs belong to, its conversation and its traffic
    // windows; called once the window has made them.
    virtual void Attach(QWidget *window, Connection *connection, TfmMemo *memo, TfmHidData *hidData)
    {
        (void)window, (void)connection, (void)memo, (void)hidData;
    }
    // Has `closed` called each time the connect dialog closes, however it
    // closes, while the window given to Attach lives.
    virtual void OnConnectDialogClosed(const std::function<void()> &closed) { (void)closed; }

    // fmExit: true when the user confirms quitting.
    virtual bool ConfirmExit() = 0;
    // fmFactory: true when the user confirms the factory default.
    virtual bool ConfirmFactoryDefault() = 0;
    // The traffic windows and the about box.
    virtual void ShowMemo() = 0;
    virtual void ShowHidData() = 0;
    virtual void ShowAbout() = 0;
    // The equaliser reset question for output `channel`; true for OK.
    virtual bool ConfirmPeqReset(int channel) = 0;
};
