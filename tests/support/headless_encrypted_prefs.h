#pragma once
// The encrypted preferences of a headless world: EncryptedPrefs reads and writes the headless
// storage's preferences store (HeadlessStorage, attached when it is not yet), reopened with it,
// until it closes after the World is gone.
//
//   HeadlessWorld h;
//   h.Use<HeadlessStorage>(ProjectAssets()); // the "AESKey" record
//   h.Use<HeadlessEncryptedPrefs>();
//
// Header only; a test that uses it links library_security and engine_storage.

#include "library/security/encrypted_prefs.h"
#include "tests/support/headless_storage.h"

namespace Engine::Testing {

class HeadlessEncryptedPrefs : public HeadlessExtension {
public:
  void OnAttach(HeadlessWorld& h) override {
    HeadlessStorage& storage = h.Use<HeadlessStorage>();
    storage.Prefs();
    storage.PointAtPrefs(
        [](Engine::Preferences* store) { VelPlugin::Security::EncryptedPrefs::SetStore(store); });
  }
};

} // namespace Engine::Testing
