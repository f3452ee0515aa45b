#pragma once
// Key records through the resource manager: once installed, AESKey / DESKey and every other
// key record are read as the text resource "Security/<name>" (a JSON object with the texts
// "key" and "iv"), so a download-folder archive can replace them like any other resource.

namespace VelPlugin::Security {

// Installs the resource manager as the key-record loader (the app calls it at start-up).
void UseResourceKeys();

} // namespace VelPlugin::Security
