#pragma once

#include <QSplashScreen>

// The splash screen "asScreen": the program's mark, name and version, shown
// while the editor starts and closed once the main window is on screen.
class SplashScreen : public QSplashScreen
{
    Q_OBJECT
public:
    SplashScreen();

    // The picture it shows.
    static QPixmap Picture();
    // Closes the splash once `mainWindow` has been shown.
    void CloseWhenShown(QWidget *mainWindow);
};
