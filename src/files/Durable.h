// Told whenever the files layer has written something that must last (a file landed whole,
// a name flushed into its folder, a piece appended to a kept file). On the desktop the
// system keeps it already; in the browser the page copies its files to the browser's storage
// (files/web/Durable.cpp).
#pragma once

namespace tc {

void keptWritten();

}  // namespace tc
