#pragma once
// Form fields sent enciphered: the value (with AddFieldAESAll the field name too) becomes the
// AES Base64 text made with the default key record. Any form with AddField(name, value) taking
// texts serves, so the HTTP layer keeps its own form type. Throws SecurityException like the
// cipher helpers (no key record, a key of the wrong length); nothing is added then.

#include "library/security/aes_util.h"

#include <string>
#include <string_view>

namespace VelPlugin::Security {

class WWWFormAESExtention {
public:
  template <class Form> static void AddFieldAES(Form& form, std::string_view field, std::string_view value) {
    std::string cipher = AESUtil::DefaultEncrypt(value);
    form.AddField(std::string(field), std::move(cipher));
  }
  template <class Form>
  static void AddFieldAESAll(Form& form, std::string_view field, std::string_view value) {
    std::string name = AESUtil::DefaultEncrypt(field);
    std::string cipher = AESUtil::DefaultEncrypt(value);
    form.AddField(std::move(name), std::move(cipher));
  }
};

} // namespace VelPlugin::Security
