#pragma once

#include <QStringList>

namespace pages {

// The entries of a cut's slope list, for the slope codes 1 to 10.
QStringList SlopeNames();

} // namespace pages
