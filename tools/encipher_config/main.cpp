// encipher_config PLAIN_JSON KEY_RECORD OUTPUT
//
// Writes the "ClientConfig" resource: the plain client configuration (assets/Config/ClientConfig.json)
// checked and enciphered with the DES key record (assets/Security/DESKey.json). The output is
// replaced only when its content changes.
#include "tools/encipher_config/encipher_config.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: encipher_config PLAIN_JSON KEY_RECORD OUTPUT\n");
    return 2;
  }
  std::string error;
  auto text = GameClient::ConfigCipher::EncipherFiles(argv[1], argv[2], &error);
  if (!text) {
    std::fprintf(stderr, "encipher_config: %s\n", error.c_str());
    return 1;
  }
  const std::filesystem::path output(argv[3]);
  {
    std::ifstream existing(output, std::ios::binary);
    if (existing && std::string(std::istreambuf_iterator<char>(existing), {}) == *text) return 0;
  }
  const std::filesystem::path temp = output.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << *text;
    out.close();
    if (!out) {
      std::fprintf(stderr, "encipher_config: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, output, ec);
  if (ec) {
    std::fprintf(stderr, "encipher_config: cannot replace %s: %s\n", output.c_str(), ec.message().c_str());
    std::filesystem::remove(temp, ec);
    return 1;
  }
  return 0;
}
