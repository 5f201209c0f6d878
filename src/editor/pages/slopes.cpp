#include "editor/pages/slopes.h"

namespace pages {

QStringList SlopeNames()
{
    // Entry n - 1 holds slope code n, so code 3 is "BW -12" and code 10 is "LK -24".
    return {QStringLiteral("BW -6"), QStringLiteral("BL -6"), QStringLiteral("BW -12"),
            QStringLiteral("BL -12"), QStringLiteral("LK -12"), QStringLiteral("BW -18"),
            QStringLiteral("BL -18"), QStringLiteral("BW -24"), QStringLiteral("BL -24"),
            QStringLiteral("LK -24")};
}

} // namespace pages
