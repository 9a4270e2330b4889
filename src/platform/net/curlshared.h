// What the libcurl clients of this folder share: the one-time library set-up
// and the wiping of buffers that held a secret.
#pragma once

#include <QByteArray>

namespace net::detail {

// Initialises libcurl once per process.
void ensureCurl();

// Overwrites a byte buffer that held a secret, then empties it.
void wipe(QByteArray& b);

}  // namespace net::detail
