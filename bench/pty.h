#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <termios.h>

namespace bench {

// The master side of a new pseudo-terminal in raw mode, or -1. Its slave is
// named by ptsname(); the caller closes the master.
inline int OpenRawPtyMaster()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return -1;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::close(master);
        return -1;
    }
    termios tio{};
    ::tcgetattr(master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(master, TCSANOW, &tio);
    return master;
}

} // namespace bench
